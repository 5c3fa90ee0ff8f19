/*
 * Main window of the polygraph program. The constructor restores the window layout, applies the
 * reference path and font scale from the settings, sets the title and defers the rest to
 * onInitialize. onInitialize offers fixes for unusable settings and checks the data folder,
 * quitting if the user declines. It then sweeps leftovers, offers recovery copies and builds five
 * mode pages, the action bar, the menus and the status labels. The editor page's
 * notifyChangePersone goes to onChangePersone and to four pages. pInspect and the presence of a
 * recording screen decide, through updateRecordingActions, which tabs and actions are enabled.
 */
#include "vugVorkel.h"



#include "app/DataFolderCheck.h"
#include "app/DiagnisticsDlg.h"
#include "app/SettingsDlg.h"
#include "data/GenericSettings.h"
#include "data/Inspection.h"
#include "data/LeftoverSweep.h"
#include "data/SpravDB.h"
#include "data/WindowLayout.h"

#include "editor/InspectionEditFancy.h"
#include "editor/PendingRecordingPrompt.h"
#include "fancy/FancyActionBar.h"
#include "fancy/FancyTabWidget.h"
#include "fancy/FontScale.h"
#include "polygram/InspectionPoligrammeFancy.h"
#include "recording/AlignmentDlg.h"
#include "recording/InspectionRecordFancy.h"
#include "resources/VugResources.h"
#include "scoring/metric/InspectionAnalysisMetrFancy.h"
#include "scoring/metric/InspectionAnalysisStatFancy.h"
#include "scoring/points/InspectionAnalysisBallFancy.h"
#include "sensors/interface/SensorPlugin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

namespace {

// Settings group under which the window's layout is loaded, and saved in the destructor.
const char kGroup[] = "mainwindow";

struct ModeTab {
    const char *caption;
    const char *icon;
};

// The index into this table is the tab index: the order matches the pages array in createModeTabs.
const ModeTab kModeTabs[] = {
    {QT_TRANSLATE_NOOP("vugVorkel", "Опросник\n(Alt+1)"), "Action-StartInspection.png"},
    {QT_TRANSLATE_NOOP("vugVorkel", "Полиграммы\n(Alt+2)"), "analyzer_mode.png"},
    {QT_TRANSLATE_NOOP("vugVorkel", "Бал.оценка\n(Alt+3)"), "Map-Marker-Ball-Right-Azure-icon.png"},
    {QT_TRANSLATE_NOOP("vugVorkel", "Метр.оценка\n(Alt+4)"), "Rulers-icon.png"},
    {QT_TRANSLATE_NOOP("vugVorkel", "Результат\n(Alt+5)"), "Apps-math-icon.png"},
};

QString boldValue(const QString &caption, const QString &value)
{
    // Only the value is escaped. The caption comes from tr, while the value may be a file name
    // holding "<" or "&".
    return caption + QStringLiteral("<b>") + value.toHtmlEscaped() + QStringLiteral("</b>");
}

}  // namespace

vugVorkel::vugVorkel(QWidget *parent)
    : QMainWindow(parent)
{
    initVugResources();
    {
        // The main window takes its geometry before its state.
        const WindowLayout layout = WindowLayout::load(QLatin1String(kGroup));
        // With no saved layout, as on a first run, the window starts at 800x400.
        if (layout.geometry.isEmpty())
            resize(800, 400);
        else
            restoreGeometry(layout.geometry);
        if (!layout.state.isEmpty())
            restoreState(layout.state, 0);
    }

    GenericSettings generic;
    generic.load();
    // Set here, before onInitialize builds any page.
    SpravDB::sPathFileSprav = generic.sPathFileSprav;

    // Applied before any page exists, so every widget is laid out at the chosen scale.
    Fancy::FontScale::apply(generic.fontK);

    // The title is there the moment the window maps; the tabs follow.
    setWindowTitle(tr("Компьютерный полиграф - Воркел"));
    // The 500 ms delay lets the window appear before the message boxes and page building of
    // onInitialize.
    QTimer::singleShot(500, this, &vugVorkel::onInitialize);
}

vugVorkel::~vugVorkel()
{
    WindowLayout::save(QLatin1String(kGroup), *this);
}

void vugVorkel::onInitialize()
{
    // tabWidget stays null until a run gets past the data-folder check.
    if (tabWidget)
        return;  // runs once
    qApp->installEventFilter(this);
    // Runs before the folder check, so a root that is a file can be swapped for the default before
    // ensure tests the path.
    offerDefaultsForUnusableSettings();
    GenericSettings settings;
    // Loaded only now, because offerDefaultsForUnusableSettings may have saved changes.
    settings.load();
    if (DataFolderCheck::ensure(this, settings, &DataFolderCheck::chooseWithDialog) == DataFolderCheck::Quit) {
        // The quit is queued so that it runs from the event loop after this call has returned.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    // Both calls come after the check, so they are given a folder that exists.
    LeftoverSweep::atStart(settings.sRootFolder);
    PendingRecordingPrompt::offerRecoveryCopies(this, settings.sRootFolder);

    tabWidget = new Fancy::FancyTabWidget(this);
    actionBar = new Fancy::FancyActionBar(tabWidget);
    tabWidget->addCornerWidget(actionBar);
    setCentralWidget(tabWidget);
    tabWidget->show();

    createModeTabs();
    // Connected after the tabs are inserted, so nothing signalled during insertion reaches
    // currentTabChanged.
    connect(tabWidget, &Fancy::FancyTabWidget::currentChanged, this, &vugVorkel::currentTabChanged);
    createActionBar();

    // Index 0 does not touch returnTabs in currentTabChanged.
    tabWidget->setCurrentIndex(0);
    tabWidget->setSelectionWidgetVisible(true);
    setObjectName(QStringLiteral("MainWindow"));
    createMenus();
    createStatusLabels();

    auto *editor = findPage<InspectionEditFancy>(QStringLiteral("InspectionEditFancy"));
    connect(editor, &InspectionEditFancy::notifyDefViewPoligramme, this, &vugVorkel::onDefViewPoligramme);
    connect(editor, &InspectionEditFancy::notifyDefRecordPoligramme, this, &vugVorkel::onDefRecordPoligramme);
    // No inspection is open at start, so tabs 1 to 4 and play/record start disabled.
    updateRecordingActions();

    // Widgets show their context menus through customContextMenuRequested.
    for (QWidget *widget : QApplication::allWidgets())
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
}

void vugVorkel::offerDefaultsForUnusableSettings()
{
    const auto offered = [this](const QString &question) {
        return QMessageBox::question(this, tr("Воркел"), question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    GenericSettings settings;
    settings.load();
    bool changed = false;
    const QFileInfo root(settings.sRootFolder);
    // Asks only when the path exists and is a file; a missing folder is left to DataFolderCheck.
    if (root.exists() && !root.isDir()
        && offered(tr("Корневая папка «%1» — это файл, а не папка.\nИспользовать папку по умолчанию «%2»?")
                       .arg(QDir::toNativeSeparators(settings.sRootFolder),
                            QDir::toNativeSeparators(GenericSettings::defaultRootFolder())))) {
        settings.sRootFolder = GenericSettings::defaultRootFolder();
        QDir().mkpath(settings.sRootFolder);
        changed = true;
    }
    // An empty refusal means the driver name is usable.
    const QString refusal = SensorPlugin::nameRefusal(settings.sNameDriverDll);
    if (!refusal.isEmpty()
        && offered(refusal + QLatin1Char('\n') + tr("Использовать демонстрационный сенсорный блок?"))) {
        settings.sNameDriverDll = SensorPlugin::demoFileName();
        changed = true;
    }
    // Saved only when the user accepted at least one offer.
    if (changed)
        settings.save();
}

void vugVorkel::createModeTabs()
{
    auto *editor = new InspectionEditFancy;
    auto *review = new InspectionPoligrammeFancy;
    auto *points = new InspectionAnalysisBallFancy;
    auto *metric = new InspectionAnalysisMetrFancy;
    auto *statistics = new InspectionAnalysisStatFancy;
    QWidget *const pages[] = {editor, review, points, metric, statistics};
    // The 5 matches the entries of kModeTabs and of pages.
    for (int index = 0; index < 5; ++index) {
        tabWidget->insertModeTab(index, pages[index], VugImages::icon(QString::fromLatin1(kModeTabs[index].icon)),
                                 tr(kModeTabs[index].caption));
        // Only the first tab is enabled here; updateRecordingActions sets the other four.
        if (index == 0)
            tabWidget->enableTab(0, true);
    }

    // One signal reaches the window and four pages. The window's slot is connected first and so
    // runs first, and pInspect is set before the pages react.
    const auto changed = &InspectionEditFancy::notifyChangePersone;
    connect(editor, changed, this, &vugVorkel::onChangePersone);
    connect(editor, changed, review, &InspectionPoligrammeFancy::onChangedPersone);
    connect(review, &InspectionPoligrammeFancy::notifyPlayPoligramme, this, &vugVorkel::onLocalPlayPoligramme);
    connect(editor, changed, points, &InspectionAnalysisBallFancy::onChangedPersone);
    connect(points, &InspectionAnalysisBallFancy::notifyPlayPoligrammeFromBall, this, &vugVorkel::onLocalPlayPoligramme);
    connect(points, &InspectionAnalysisBallFancy::notifyShowPoligrammeFromBall, this, &vugVorkel::onLocalShowPoligramme);
    connect(editor, changed, metric, &InspectionAnalysisMetrFancy::onChangedPersone);
    connect(metric, &InspectionAnalysisMetrFancy::notifyPlayPoligrammeFromMetr, this, &vugVorkel::onLocalPlayPoligramme);
    connect(metric, &InspectionAnalysisMetrFancy::notifyShowPoligrammeFromMetr, this, &vugVorkel::onLocalShowPoligramme);
    connect(editor, changed, statistics, &InspectionAnalysisStatFancy::onChangedPersone);
}

void vugVorkel::createActionBar()
{
    auto *settings = new QAction(VugImages::icon(QStringLiteral("EditorSettings.png")), tr("Настройки - F4"), this);
    actionPlay = new QAction(VugImages::icon(QStringLiteral("Actions-media-playback-start-icon.png")),
                             tr("Воспроизведение полиграммы"), this);
    actionRecord = new QAction(VugImages::icon(QStringLiteral("Actions-media-record-icon.png")),
                               tr("Запись полиграммы - F5"), this);
    actionBar->insertActionButton(1, settings);
    actionBar->insertActionButton(2, actionPlay);
    actionBar->insertActionButton(3, actionRecord);
    // The key goes through tr, so a translation can change it.
    settings->setShortcut(QKeySequence(tr("F4")));
    actionRecord->setShortcut(QKeySequence(tr("F5")));
    connect(settings, &QAction::triggered, this, &vugVorkel::action_Settings);
    connect(actionPlay, &QAction::triggered, this, &vugVorkel::action_PlayRecording);
    connect(actionRecord, &QAction::triggered, this, &vugVorkel::action_StartRecording);
}

void vugVorkel::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&Файл"));
    file->addAction(tr("&Выход"), this, &QWidget::close);

    QMenu *service = menuBar()->addMenu(tr("Се&рвис"));
    actionAlignment = service->addAction(tr("Юстировка каналов..."), this, &vugVorkel::action_AlignmentChannals);

    QMenu *help = menuBar()->addMenu(tr("&Справка"));
    actionDiagnostics = help->addAction(tr("Диагностика системы..."), this, &vugVorkel::action_DiagnisticsSystem);
    help->addSeparator();
    help->addAction(tr("О программе..."), this, &vugVorkel::action_About);
}

void vugVorkel::createStatusLabels()
{
    labelPersone = new QLabel;
    labelPath = new QLabel;
    labelTests = new QLabel;
    // A long path gives way first: the subject and the count of tests read whole.
    labelPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The labels go in the tab widget's own status bar, not the one of QMainWindow.
    QStatusBar *status = tabWidget->bottomStatusBar();
    status->addWidget(labelPersone, 0);
    status->addWidget(new QLabel(QStringLiteral("   ")), 0);
    status->addWidget(labelTests, 0);
    status->addWidget(new QLabel(QStringLiteral("   ")), 0);
    status->addWidget(labelPath, 0);
    status->setAutoFillBackground(true);
}

void vugVorkel::setStatusBarVisible(bool visible)
{
    if (tabWidget)
        tabWidget->bottomStatusBar()->setVisible(visible);
}

// These getters check for null because the labels exist only after onInitialize.
QString vugVorkel::subjectText() const { return labelPersone ? labelPersone->text() : QString(); }
QString vugVorkel::testsText() const { return labelTests ? labelTests->text() : QString(); }
QString vugVorkel::pathText() const { return labelPath ? labelPath->text() : QString(); }

void vugVorkel::updateRecordingActions()
{
    const bool examination = pInspect != nullptr;
    if (tabWidget) {
        for (int index = 1; index < 5; ++index)
            tabWidget->enableTab(index, examination);
    }
    if (actionPlay)
        actionPlay->setEnabled(examination);
    if (actionRecord)
        actionRecord->setEnabled(examination);
    // Alignment and diagnostics use the sensor unit, so they are disabled while a recording screen
    // exists.
    const bool unitFree = !recordingScreen();
    if (actionAlignment)
        actionAlignment->setEnabled(unitFree);
    if (actionDiagnostics)
        actionDiagnostics->setEnabled(unitFree);
}

void vugVorkel::onChangePersone(QString path, Inspection *inspection)
{
    if (inspection) {
        int recorded = 0;
        // Counts only tests with recorded set: five tests with three recorded shows 3.
        for (const Inspection::_Test &test : inspection->tests)
            recorded += test.recorded ? 1 : 0;
        labelPersone->setText(
            boldValue(tr("Испытуемый:"), QFileInfo(inspection->path).completeBaseName()));
        labelTests->setText(boldValue(tr("Количество предъявленных тестов:"), QString::number(recorded)));
        // path() drops the file name, so "/d/a/x.qmz" shows as "/d/a". The name shown above comes
        // from inspection->path, but the folder comes from the path argument.
        labelPath->setText(boldValue(tr("Путь к файлу:"), QFileInfo(path).path()));
    } else {
        labelPersone->clear();
        labelTests->clear();
        labelPath->clear();
    }
    // Set after the labels and before updateRecordingActions, which reads it.
    pInspect = inspection;
    updateRecordingActions();
}

void vugVorkel::currentTabChanged(int index)
{
    // Only the points and metric tabs (2 and 3) are remembered as the place to return to; other
    // tabs leave returnTabs as it is.
    if (index == 2 || index == 3)
        returnTabs = {index};
    tabWidget->setSelectionWidgetVisible(true);
}

void vugVorkel::onDefViewPoligramme(int index)
{
    // A test index the inspection does not hold is ignored.
    if (!pInspect || !pInspect->test(index))
        return;
    tabWidget->setCurrentIndex(1);
    if (auto *review = findPage<InspectionPoligrammeFancy>(QStringLiteral("InspectionPoligrammeFancy")))
        review->showTest(index, -1, -1);
}

void vugVorkel::onLocalShowPoligramme(int iIndexTest, int iPos, int iChannel)
{
    if (!pInspect || !pInspect->test(iIndexTest))
        return;
    if (auto *review = findPage<InspectionPoligrammeFancy>(QStringLiteral("InspectionPoligrammeFancy")))
        review->showTest(iIndexTest, iPos, iChannel);
    // The current tab is recorded before the switch, so returnTabs holds the page the request came
    // from.
    returnTabs = {tabWidget->currentTab()};
    tabWidget->setCurrentIndex(1);
}

void vugVorkel::action_About()
{
    QMessageBox::about(this, tr("Воркел"),
                       tr("Компьютерный полиграф «Воркел»\nВерсия %1").arg(QCoreApplication::applicationVersion()));
}

void vugVorkel::action_Settings()
{
    // Read before the dialog, because its accept saves the settings; the reloaded copy is compared
    // with this one.
    GenericSettings before;
    before.load();
    SettingsDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    GenericSettings after;
    after.load();
    askRestartAfterSettings(before, after);
}

QStringList vugVorkel::restartQuestions(const GenericSettings &before, const GenericSettings &after)
{
    // File names on this platform are case-sensitive, so a change of case is a change.
    QStringList questions;
    // The comparison is exact, character by character.
    if (before.sRootFolder != after.sRootFolder)
        questions << tr("При изменении корневого каталога необходимо перезапустить программу. \nВыполнить перезапуск?");
    if (before.sPathFileSprav != after.sPathFileSprav)
        questions << tr("При изменении справочника необходимо перезапустить программу. \nВыполнить перезапуск?");
    if (before.fontK != after.fontK)
        questions << tr("При изменении шрифта необходимо перезапустить программу. \nВыполнить перезапуск?");
    return questions;
}

void vugVorkel::askRestartAfterSettings(const GenericSettings &before, const GenericSettings &after)
{
    // One question per changed setting. The first yes that restarts ends the loop; a no or a
    // failed restart moves on to the next question.
    for (const QString &question : restartQuestions(before, after)) {
        if (QMessageBox::question(this, tr("Воркел"), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            if (restartProgram())
                return;
        }
    }
}

bool vugVorkel::restartProgram()
{
    // Argument 0, the program path, is dropped and the rest are passed to the new process.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
        QMessageBox::warning(this, tr("Воркел"), tr("Не удалось перезапустить программу."));
        return false;
    }
    // The program exits only after the new process has started; on failure the program keeps
    // running.
    QCoreApplication::exit(0);
    return true;
}

void vugVorkel::action_DiagnisticsSystem()
{
    // The unit is in use while a recording screen exists.
    if (recordingScreen())
        return;
    DiagnisticsDlg dialog(this);
    dialog.setModal(true);
    dialog.exec();
}

void vugVorkel::action_AlignmentChannals()
{
    AlignmentDlg dialog(this);
    dialog.setModal(true);
    dialog.exec();
}

QWidget *vugVorkel::modesWidget() const
{
    // Null until onInitialize builds it.
    return tabWidget;
}
