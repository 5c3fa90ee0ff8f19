#include "app/SettingsDlg.h"
#include "app/vugVorkel.h"
#include "data/GenericSettings.h"
#include "data/SettingsStore.h"
#include "editor/InspectionEditFancy.h"
#include "editor/InspectionTreeView.h"
#include "scoring/metric/InspectionAnalysisMetrFancy.h"
#include "scoring/metric/_QTreeView.h"
#include "scoring/points/FragmentPanel.h"
#include "scoring/points/InspectionAnalysisBallFancy.h"
#include "scoring/points/_QTreeViewExpand.h"
#include "fancy/FancyTabWidget.h"
#include "fancy/FontScale.h"
#include "polygram/ListTestDockWindow.h"
#include "polygram/PoligrammeView.h"
#include "recording/_QSecondMonitor.h"
#include "subjects/PersonePropertyDlg.h"
#include "subjects/PersoneSearchDlg.h"
#include "tests/polygram/RecordingPaintDevice.h"
#include "tests/support/ExaminationBuilder.h"
#include "tests/support/TestHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionDockWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// Members the widgets keep to themselves, reached through their classes.
struct HeaderPeek : QHeaderView { using QHeaderView::sectionSizeFromContents; };
struct ViewPeek : QAbstractItemView { using QAbstractItemView::viewOptions; };
struct TabsPeek : QTabBar { using QTabBar::tabSizeHint; };
struct TreePeek : QTreeView { using QTreeView::sizeHintForColumn; };

// Every text in view of a window against the room it has; a cut is told by
// the window, the widget and the text.
class Walk
{
public:
    QStringList cuts;

    // Every cut told, past the length of a failure's message.
    bool whole() const
    {
        for (const QString &cut : cuts)
            qWarning().noquote() << cut;
        return cuts.isEmpty();
    }

    // Where opened is set, the window is in its first layout: its split
    // panes are checked too.
    void check(QWidget *window, const QString &name, bool opened = true)
    {
        m_window = name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (window->isWindow() && !QRect(window->screen()->availableGeometry()).contains(window->frameGeometry()))
            fits(window, window->windowTitle() + " (окно за краем экрана)", window->frameGeometry().right(),
                window->screen()->availableGeometry().right());
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (inView(widget) && widget->window() == window) {
                checkWidget(widget);
                if (paintsItself(widget))
                    checkPainted(widget);
                // A view opens at its start, not scrolled sideways.
                if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && opened)
                    fits(view, QStringLiteral("сдвиг вбок"), view->horizontalScrollBar()->value(), 0);
            }
        for (const QMainWindow *split : window->findChildren<QMainWindow *>()) {
            const auto *table = qobject_cast<QAbstractItemView *>(split->centralWidget());
            const bool panes = !split->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
            if (opened && table && table->model() && table->isVisible() && panes)
                checkRows(table);
        }
    }

private:
    // Shown and not wholly outside its parents; a header or a view may be
    // covered by its own viewport.
    static bool inView(const QWidget *widget)
    {
        QRect seen = widget->rect();
        for (const QWidget *inner = widget; seen.isValid() && !inner->isWindow(); inner = inner->parentWidget())
            seen = seen.translated(inner->pos()) & inner->parentWidget()->rect();
        return widget->isVisible() && seen.isValid();
    }

    QString told(const QWidget *widget, const QString &text, int needed, int room) const
    {
        return QStringLiteral("%1 / %2(%3): \"%4\" needs %5, has %6")
                    .arg(m_window, widget->metaObject()->className(), widget->objectName(), text)
                    .arg(needed)
                    .arg(room);
    }

    void fits(const QWidget *widget, const QString &text, int needed, int room)
    {
        if (needed > room && !cuts.contains(told(widget, text, needed, room)))
            cuts << told(widget, text, needed, room);
    }

    void checkWidget(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            checkButton(button);
        else if (auto *header = qobject_cast<QHeaderView *>(widget))
            checkHeader(header);
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            checkCells(view, view->rootIndex());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            checkTabs(tabs);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            checkCombo(combo);
        else if (auto *dock = qobject_cast<QDockWidget *>(widget))
            checkDockTitle(dock);
    }

    // The program's own widgets paint their texts themselves; a view's cells
    // are measured as cells.
    static bool paintsItself(const QWidget *widget)
    {
        return widget->metaObject()->className()[0] != 'Q' && !qobject_cast<const QAbstractScrollArea *>(widget);
    }

public:
    // Each text the widget paints in view lies whole within it and within the
    // painter's clip, or runs on where the widget scrolls.
    void checkPainted(QWidget *widget)
    {
        RecordingPaintDevice device(widget->size());
        if (auto *polygram = qobject_cast<PoligrammeView *>(widget)) {
            // Its picture is kept as pixels: drawn afresh, the same.
            QPainter painter(&device);
            polygram->paint(painter);
        } else {
            widget->render(&device, QPoint(), QRegion(), {});
        }
        const QRectF shown = scrolledRoom(widget);
        for (const RecordedText &text : device.texts()) {
            const QRectF room = text.clip.isNull() ? shown : text.clip & shown;
            const QRectF seen = text.box & room;
            if (!text.box.intersects(widget->rect()))
                continue;
            const bool whole = seen.height() >= text.box.height() - 1;
            fits(widget, text.text, qRound(whole ? text.box.width() : text.box.height()),
                 qRound(whole ? seen.width() + 0.5 : seen.height()));
        }
    }

private:
    // The widget's rectangle, open on each side a scroll area's viewport
    // scrolls towards; up and down the polygram's curves move, not its texts.
    static QRectF scrolledRoom(const QWidget *widget)
    {
        constexpr qreal kOn = 1e6;
        QRectF room(widget->rect());
        const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
        if (!area || area->viewport() != widget)
            return room;
        const QScrollBar *across = area->horizontalScrollBar();
        room.adjust(across->value() > across->minimum() ? -kOn : 0, 0, across->value() < across->maximum() ? kOn : 0, 0);
        return room;
    }

    // A dock draws its title beside its buttons, within the title bar.
    void checkDockTitle(const QDockWidget *dock)
    {
        QStyleOptionDockWidget option;
        option.initFrom(dock);
        option.title = dock->windowTitle();
        option.closable = dock->features().testFlag(QDockWidget::DockWidgetClosable);
        option.floatable = dock->features().testFlag(QDockWidget::DockWidgetFloatable);
        option.rect = QRect(0, 0, dock->width(), dock->fontMetrics().height());
        const QRect room = dock->style()->subElementRect(QStyle::SE_DockWidgetTitleBarText, &option, dock);
        if (!dock->titleBarWidget() && !option.title.isEmpty())
            fits(dock, option.title, dock->fontMetrics().horizontalAdvance(option.title), room.width());
    }

    // A split window's first layout shows at least as many of its main
    // table's rows, wrapped or not, as the metric results show at 1.0 on this
    // screen, or every row it has.
    void checkRows(const QAbstractItemView *table)
    {
        constexpr int kRowsAtFirstScale = 10;
        int whole = 0, rows = 0;
        for (QModelIndex row = table->model()->index(0, 0); row.isValid() && rows <= kRowsAtFirstScale; ++rows) {
            const QRect rect = table->visualRect(row);
            whole += rect.top() >= 0 && rect.bottom() < table->viewport()->height() ? 1 : 0;
            const auto *tree = qobject_cast<const QTreeView *>(table);
            row = tree ? tree->indexBelow(row) : row.sibling(row.row() + 1, 0);
        }
        fits(table, QStringLiteral("строк в виду"), std::min(rows, kRowsAtFirstScale), whole);
    }

    void checkLabel(const QLabel *label)
    {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap())
            fits(label, label->text(), label->heightForWidth(label->width()), label->height());
        else
            fits(label, label->text(), label->minimumSizeHint().width(), label->width());
    }

    // The text against the room the style leaves it beside the box or icon.
    void checkButton(QAbstractButton *button)
    {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (text.isEmpty())
            return;
        if (auto *tool = qobject_cast<QToolButton *>(button)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->icon().isNull())
                fits(tool, text, tool->minimumSizeHint().width(), tool->width());
            return;
        }
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        QStyleOptionButton option;
        option.initFrom(button);
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int room = button->style()->subElementRect(contents, &option, button).width();
        fits(button, text, button->fontMetrics().horizontalAdvance(text) + icon, room);
    }

    void checkHeader(QHeaderView *header)
    {
        const auto needs = &HeaderPeek::sectionSizeFromContents;
        const QAbstractItemModel *model = header->model();
        for (int section = 0; model && section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = model->headerData(section, header->orientation()).toString();
            const QSize needed = (header->*needs)(section);
            const bool across = header->orientation() == Qt::Horizontal;
            fits(header, text, across ? needed.width() : needed.height(), header->sectionSize(section));
            // A heading is not scrolled past its beginning; only a window's
            // main table goes on sideways past the view's end.
            const int start = header->sectionViewportPosition(section);
            const int end = start + header->sectionSize(section);
            const int seen = (mainTable(header->parentWidget()) ? end : std::min(end, header->viewport()->width()))
                             - std::max(start, 0);
            if (across)
                fits(header, text, header->sectionSize(section), seen);
        }
    }

    static bool mainTable(const QWidget *view)
    {
        const auto *window = qobject_cast<const QMainWindow *>(view ? view->parentWidget() : nullptr);
        return window && window->centralWidget() == view;
    }

    // Each cell in view against the delegate's size for it; a wrapped text is
    // whole when every word of it is drawn.
    void checkCells(QAbstractItemView *view, const QModelIndex &parent)
    {
        const QAbstractItemModel *model = view->model();
        auto *tree = qobject_cast<QTreeView *>(view);
        for (int row = 0; model && row < model->rowCount(parent); ++row)
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                if (column == 0 && tree && tree->isExpanded(index))
                    checkCells(view, index);
                const QRect rect = view->visualRect(index);
                if (rect.isValid() && rect.intersects(view->viewport()->rect()))
                    checkCell(view, index, rect);
            }
    }

    void checkCell(QAbstractItemView *view, const QModelIndex &index, const QRect &rect)
    {
        QStyleOptionViewItem option = (view->*&ViewPeek::viewOptions)();
        option.rect = rect;
        const QSize needed = view->itemDelegate(index)->sizeHint(option, index);
        const QString text = index.data().toString();
        if (needed.height() > rect.height() || (needed.width() > rect.width() && !drawnWhole(view->viewport(), text)))
            fits(view, text, needed.height() > rect.height() ? needed.height() : needed.width(),
                 needed.height() > rect.height() ? rect.height() : rect.width());
        // Scrolling never shows a text wider than the view whole.
        fits(view, text, needed.width(), view->viewport()->width());
    }

    static bool drawnWhole(QWidget *widget, const QString &text)
    {
        RecordingPaintDevice device(widget->size());
        widget->render(&device);
        const auto unspaced = [](QString words) { return words.remove(QRegularExpression(QStringLiteral("\\s"))); };
        return unspaced(device.textStrings().join(QString())).contains(unspaced(text));
    }

    void checkTabs(QTabBar *tabs)
    {
        const auto needs = &TabsPeek::tabSizeHint;
        for (int tab = 0; tab < tabs->count(); ++tab)
            fits(tabs, tabs->tabText(tab), (tabs->*needs)(tab).width(), tabs->tabRect(tab).width());
    }

    void checkCombo(const QComboBox *combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QString text = combo->currentText();
        const int icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
        fits(combo, text, combo->fontMetrics().horizontalAdvance(text) + icon, field.width());
    }

    QString m_window;
};

// Test names as long as an examiner gives them.
const QStringList kTestNames = {QStringLiteral("Проверка на причастность к хищению"),
                                QStringLiteral("Проверка на лояльность"),
                                QStringLiteral("Кража денег из кассы магазина на углу Садовой улицы")};

// Parameters of every kind the table shows: a weight of -1.00 and one that
// makes an ИП of -10.16, a long name, an automatic one.
QVector<Inspection::_MetricParam> everyKindParams()
{
    Inspection::_MetricParam amplitude;
    amplitude.uid = ExaminationBuilder::metricParameter();
    amplitude.Name = QStringLiteral("Амплитуда КГР");
    amplitude.bEnable = true;
    amplitude.eMet = 2;
    amplitude.dK = 6.339;
    Inspection::_MetricParam length = amplitude;
    length.uid = QUuid(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
    length.Name = QStringLiteral("Длина дыхательной волны верхнего дыхания");
    length.nKodChannel = 3;
    length.eMet = 4;
    length.bAuto = true;
    length.dK = -1.0;
    return {amplitude, length};
}

QString subjectWith(const QString &path, const QVector<Inspection::_Test> &tests,
                    const QVector<Inspection::_MetricParam> &params)
{
    if (QFile::exists(path))
        return path;
    Inspection subject(ExaminationBuilder::writeSubject(path, tests));
    subject.metricParams = params;
    if (subject.saveMetricParams() != StoreResult::Ok)
        qFatal("the subject was not written");
    return path;
}

// Tests planned and never recorded, no parameters chosen: a new subject.
QString unrecordedSubject(const QString &folder)
{
    QVector<Inspection::_Test> tests;
    for (int i = 0; i < kTestNames.size(); ++i)
        tests << ExaminationBuilder::everyKindTest(kTestNames[i], 3, 0, i + 1);
    return subjectWith(folder + QStringLiteral("/Без записей.qmz"), tests, {});
}

// Recorded, scored tests whose values are negative, long and wide.
QString scoredSubject(const QString &folder)
{
    QVector<Inspection::_Test> tests;
    for (int i = 0; i < kTestNames.size(); ++i) {
        Inspection::_Test test = ExaminationBuilder::everyKindTest(kTestNames[i], 3, 2000, i + 1);
        test.DateTimeRecorded = QDateTime(QDate(2026, 12, 11), QTime(14, 7 + i));
        test.themis[0].Theme = QStringLiteral("Вы брали деньги из кассы магазина, в котором работали?");
        ExaminationBuilder::score(test, 3);
        for (auto &byQuestion : test.valuationMetric)
            for (auto &values : byQuestion)
                for (Inspection::_MetricValuation &value : values)
                    value.nValue = (value.iQuest % 4 == 1) ? 100000 * value.iGroup : -value.nValue;
        tests << test;
    }
    return subjectWith(folder + QStringLiteral("/Проверка.qmz"), tests, everyKindParams());
}

// The states a window is walked in: no subject chosen, a subject whose tests
// were never recorded, one whose tests carry values of every kind; each
// chosen after the other, as an examiner goes from one to the next.
const QVector<QPair<const char *, QVector<QString (*)(const QString &)>>> states = {
    {"no subject", {}},
    {"unrecorded", {scoredSubject, unrecordedSubject}},
    {"every value", {unrecordedSubject, scoredSubject}}};

// The program at a font scale, maximised, with the subject open.
struct Program {
    vugVorkel window;
    Walk walk;

    // Maximised, with the subjects opened in turn, each before the last seen
    // in every mode and read to its end.
    void start(const QStringList &subjects)
    {
        window.onInitialize();
        window.setGeometry(window.screen()->availableGeometry());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the main window was not shown");
        // Laid out, as a user finds it before choosing a subject.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *editor = window.findChild<InspectionEditFancy *>(QStringLiteral("InspectionEditFancy"));
        for (const QString &subject : subjects) {
            editor->onChangedPersone2(subject, subject, nullptr);
            for (int mode = subject == subjects.last() ? 5 : 0; mode < 5; ++mode) {
                window.modeTabs()->setCurrentIndex(mode);
                QCoreApplication::processEvents();
                readToTheEnd();
            }
        }
        window.modeTabs()->setCurrentIndex(0);
    }
    // Each view in sight scrolled to its last column, as an examiner reads it.
    void readToTheEnd()
    {
        for (QAbstractItemView *view : window.findChildren<QAbstractItemView *>())
            if (view->isVisible())
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    }
    // A dialog that runs modally is looked at once it is up, then closed.
    void whileModal(const std::function<void(QDialog *)> &look, const std::function<void()> &run)
    {
        QTimer::singleShot(0, [look] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !QTest::qWaitForWindowExposed(dialog))
                qFatal("the dialog did not open");
            look(dialog);
            dialog->reject();
        });
        run();
    }
    void inSettings(const std::function<void(QDialog *)> &look)
    {
        whileModal(look, [this] { window.action_Settings(); });
    }
};

const QVector<QPair<const char *, std::function<void(Program &)>>> windows = {
    {"modes", [](Program &program) {
         for (int mode = 0; mode < 5; ++mode) {
             program.window.modeTabs()->setCurrentIndex(mode);
             program.walk.check(&program.window, QStringLiteral("Alt+%1").arg(mode + 1));
             // The docks behind another's tab, each brought to the front.
             for (QDockWidget *dock : program.window.findChildren<QDockWidget *>()) {
                 const auto *owner = qobject_cast<QMainWindow *>(dock->parentWidget());
                 if (owner && owner->isVisible() && dock->isVisible() && dock->visibleRegion().isEmpty()
                     && !owner->tabifiedDockWidgets(dock).isEmpty()) {
                     dock->raise();
                     program.walk.check(&program.window, QStringLiteral("Alt+%1, ").arg(mode + 1) + dock->windowTitle());
                 }
             }
         }
         // The review with its first test shown.
         program.window.modeTabs()->setCurrentIndex(1);
         program.window.findChild<ListTestDockWindow *>()->selectTest(0, -1, -1);
         program.walk.check(&program.window, QStringLiteral("Alt+2, тест открыт"), false);
         // The points' and the editor's tests opened on their questions.
         program.window.modeTabs()->setCurrentIndex(2);
         program.window.findChild<InspectionAnalysisBallFancy *>()->navigatorTree()->expandAll();
         program.walk.check(&program.window, QStringLiteral("Alt+3, тесты раскрыты"), false);
         program.window.modeTabs()->setCurrentIndex(0);
         program.window.findChild<InspectionEditFancy *>()->treeView()->expandAll();
         program.walk.check(&program.window, QStringLiteral("Alt+1, тесты раскрыты"), false);
     }},
    {"settings", [](Program &program) {
         program.inSettings([&program](QDialog *dialog) {
             QTabWidget *pages = static_cast<SettingsDlg *>(dialog)->tabs();
             for (int page = 0; page < pages->count(); ++page) {
                 pages->setCurrentIndex(page);
                 program.walk.check(dialog, QStringLiteral("Настройки: ") + pages->tabText(page));
             }
         });
     }},
    {"folder", [](Program &program) {
         program.inSettings([&program](QDialog *settings) {
             QPushButton *choose = nullptr;
             for (QPushButton *button : settings->findChildren<QPushButton *>())
                 choose = choose ? choose : (button->text() == "..." ? button : nullptr);
             const auto look = [&program](QDialog *dialog) {
                 // Looked at once the folder is read, unless it was read before.
                 QSignalSpy read(dialog->findChild<QFileSystemModel *>(), &QFileSystemModel::directoryLoaded);
                 read.wait(2000);
                 program.walk.check(dialog, dialog->windowTitle());
             };
             program.whileModal(look, [choose] { choose->click(); });
         });
     }},
    {"questionnaire", [](Program &program) {
         PersonePropertyDlg dialog(&program.window, program.window.inspection()->path);
         dialog.show();
         if (QTest::qWaitForWindowExposed(&dialog))
             for (int tab = 0; tab < dialog.tabs()->count(); ++tab) {
                 dialog.tabs()->setCurrentIndex(tab);
                 program.walk.check(&dialog, QStringLiteral("Анкета: ") + dialog.tabs()->tabText(tab));
             }
     }},
    {"search", [](Program &program) {
         PersoneSearchDlg::_Conditions conditions;
         PersoneSearchDlg dialog(&program.window, &conditions);
         dialog.show();
         if (QTest::qWaitForWindowExposed(&dialog))
             program.walk.check(&dialog, QStringLiteral("Поиск"));
     }},
};

// The windows of a subject, not to be had before one is chosen.
const QStringList subjectOnly = {QStringLiteral("questionnaire")};

// A size given in pixels against the size the window always had at 1.0.
struct Kept {
    QString what;
    int now, always;
};

// What the windows show at 1.0 on a large screen, maximised.
QVector<Kept> keptSizes(Program &program)
{
    QVector<Kept> sizes;
    program.window.modeTabs()->setCurrentIndex(3);
    auto *results = program.window.findChild<InspectionAnalysisMetrFancy *>()->resultsTree();
    QCoreApplication::processEvents();
    // A value column widens for its widest value or heading alone, as the sum's does for -10.16.
    const int widths[] = {400, 50, 100, 100};
    for (int column = 0; column < 4; ++column) {
        const int needs = column == 0 ? 0 : std::max((results->*&TreePeek::sizeHintForColumn)(column),
                                                     results->header()->sectionSizeHint(column));
        sizes << Kept{results->model()->headerData(column, Qt::Horizontal).toString(), results->columnWidth(column),
                      std::max(widths[column], needs)};
    }
    program.window.modeTabs()->setCurrentIndex(2);
    for (const FragmentPanel *panel : program.window.findChildren<FragmentPanel *>())
        sizes << Kept{"Развертка", panel->unfoldCombo()->width(), 150} << Kept{"Масштаб", panel->scaleCombo()->width(), 150};
    PersonePropertyDlg questionnaire(&program.window, program.window.inspection()->path);
    questionnaire.show();
    sizes << Kept{"Анкета", questionnaire.width(), 800}
          << Kept{"Дата рождения", questionnaire.findChild<QWidget *>(QStringLiteral("Birthday"))->width(), 120};
    PersoneSearchDlg::_Conditions conditions;
    PersoneSearchDlg search(&program.window, &conditions);
    search.show();
    for (const QDateEdit *date : search.findChildren<QDateEdit *>())
        sizes << Kept{"Поиск: дата", date->width(), 120};
    return sizes;
}

}  // namespace

class TestFontScale : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The settings and the font as a new user has them, at the scale.
    void settle(double scale)
    {
        QFile::remove(SettingsStore::filePath());
        GenericSettings settings;
        settings.sRootFolder = m_dir.path();
        settings.sPathFileSprav = m_dir.filePath(QStringLiteral("svorkel.sqmz"));
        settings.fontK = scale;
        settings.save();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    }

private slots:
    void textFitsItsPlace_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("scale");
        for (int window = 0; window < windows.size(); ++window)
            for (int state = subjectOnly.contains(windows[window].first) ? 1 : 0; state < states.size(); ++state)
                for (double scale : {1.0, 1.5, 2.0})
                    QTest::addRow("%s, %s, at %.1f", windows[window].first, states[state].first, scale)
                        << window << state << scale;
    }

    // Every heading, item, label, button and painted text in view reads whole
    // at the scales the settings offer, on a small screen with the windows
    // maximised, whatever subject is open.
    void textFitsItsPlace()
    {
        QFETCH(int, window);
        QFETCH(int, state);
        QFETCH(double, scale);
        if (QGuiApplication::primaryScreen()->size() != QSize(1366, 768))
            QSKIP("the walk is made on a 1366x768 screen");
        settle(scale);
        Program program;
        QStringList subjects;
        for (const auto subject : states[state].second)
            subjects << subject(m_dir.path());
        program.start(subjects);
        windows[window].second(program);
        QVERIFY2(program.walk.whole(), "texts are cut, told above");
    }

    void examineeQuestionFits_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<double>("scale");
        const QString questions[] = {
            QStringLiteral("Вы брали деньги?"),
            QStringLiteral("Вы когда-нибудь брали деньги из кассы магазина на углу Садовой улицы, в котором работали "
                           "продавцом, для себя или для кого-то из своих знакомых, не сказав об этом ни хозяину "
                           "магазина, ни старшему продавцу, ни кому-либо ещё из тех, кто работал там вместе с вами?")};
        for (const QString &question : questions)
            for (double scale : {1.0, 1.5, 2.0})
                QTest::addRow("%s question, at %.1f", question.size() < 40 ? "short" : "long", scale)
                    << question << scale;
    }

    // The question the examinee reads, once faded in, is whole on the screen
    // whatever scale the examiner's windows have.
    void examineeQuestionFits()
    {
        QFETCH(QString, question);
        QFETCH(double, scale);
        if (QGuiApplication::primaryScreen()->size() != QSize(1366, 768))
            QSKIP("the walk is made on a 1366x768 screen");
        settle(scale);
        Fancy::FontScale::apply(scale);
        Inspection::_Test test = ExaminationBuilder::everyKindTest(kTestNames[0], 3, 0);
        // A playback's view takes the first screen: the one screen here.
        _QSecondMonitor view(nullptr, &test, false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.present(question, nullptr);
        for (QPropertyAnimation *fade : {view.textFade, view.pictureFade})
            fade->setCurrentTime(_QSecondMonitor::FadeInMs);
        Walk walk;
        walk.check(&view, QStringLiteral("Экран обследуемого"));
        // Drawn through its fade: measured as painted, as the program's own widgets are.
        walk.checkPainted(view.textLabel);
        QVERIFY2(walk.whole(), "texts are cut, told above");
    }

    // At 1.0 on a large screen the windows keep the sizes they always had; a
    // column widens only for a value that needs it.
    void sizesKeptAtFirstScale()
    {
        if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080))
            QSKIP("the sizes are those on a 1920x1080 screen");
        settle(1.0);
        Program program;
        program.start({scoredSubject(m_dir.path())});
        QStringList changed;
        for (const Kept &size : keptSizes(program))
            if (size.now != size.always)
                changed << QStringLiteral("%1: %2, always %3").arg(size.what).arg(size.now).arg(size.always);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }
};

VUG_TEST_MAIN(TestFontScale, QApplication)
#include "tst_fontscale.moc"
