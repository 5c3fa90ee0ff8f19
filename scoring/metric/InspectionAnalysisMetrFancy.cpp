/*
 * Builds an analysis window with a results tree in the centre, a diagram dock whose toolbar moves
 * a top-left and a bottom-right corner, and a parameters dock holding a table and a read-only
 * description. The constructor creates the diagram dock before the parameters dock, because the
 * latter may be split against it, and reads settings last so the saved layout finds every dock.
 * The destructor writes the layout and three view options back to the same group. onChangedPersone
 * switches the shown inspection; reload reads parameters and marks before refilling both tables,
 * and an empty path clears everything.
 */
#include "InspectionAnalysisMetrFancy.h"
#include "MetrFancyShared.h"

#include "_QHeaderView.h"
#include "_QLabel.h"
#include "_QTreeView.h"
#include "data/SettingsStore.h"
#include "data/WindowLayout.h"
#include "fancy/FontScale.h"
#include "fancy/WrappedNamesDelegate.h"
#include "resources/VugResources.h"

#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MetrFancy;

namespace {

// Used for both reading and writing, so the saved options and layout round-trip.
const char kSettingsGroup[] = "InspectionAnalysisMetrFancy";

} // namespace

InspectionAnalysisMetrFancy::InspectionAnalysisMetrFancy(QWidget *parent)
    : Fancy::FancyMainWindow(parent)
{
    setObjectName(QStringLiteral("InspectionAnalysisMetrFancy"));
    createDiagramDock();
    createParamsDock();
    createResultsTree();
    fillParamTable();
    // Runs after every dock exists, so a restored layout can place all of them.
    readSettings();
}

InspectionAnalysisMetrFancy::~InspectionAnalysisMetrFancy()
{
    auto settings = SettingsStore::open();
    settings->beginGroup(QLatin1String(kSettingsGroup));
    WindowLayout::write(*settings, *this);
    settings->setValue(QStringLiteral("iScale"), iScale);
    settings->setValue(QStringLiteral("bShowQuestText"), bShowQuestText);
    settings->setValue(QStringLiteral("bShowIA"), bShowIA);
    settings->endGroup();
    settings->sync();
}

void InspectionAnalysisMetrFancy::readSettings()
{
    auto settings = SettingsStore::open();
    settings->beginGroup(QLatin1String(kSettingsGroup));
    const int percent = SettingsStore::read(*settings, QStringLiteral("iScale"), iScale);
    // A stored scale is accepted only if it appears in kScales; any other value keeps the default.
    if (std::find(std::begin(kScales), std::end(kScales), percent) != std::end(kScales))
        iScale = percent;
    bShowQuestText = SettingsStore::read(*settings, QStringLiteral("bShowQuestText"), bShowQuestText);
    bShowIA = SettingsStore::read(*settings, QStringLiteral("bShowIA"), bShowIA);
    // m_diagramDockSized records whether a saved layout was restored.
    m_diagramDockSized = WindowLayout::read(*settings).restore(*this);
}

QDockWidget *InspectionAnalysisMetrFancy::createDock(const QString &caption, const QString &name, QWidget *content,
                                                     Qt::DockWidgetArea area)
{
    auto *dock = new QDockWidget(caption, this);
    // QMainWindow's state saving tells docks apart by object name, so these names must stay fixed.
    dock->setObjectName(name);
    // Docks can be moved only; they cannot be closed or floated.
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setStyleSheet(QStringLiteral("QDockWidget { font: bold }"));
    dock->setWidget(content);
    addDockWidget(area, dock);
    return dock;
}

void InspectionAnalysisMetrFancy::createDiagramDock()
{
    auto *inner = new QMainWindow;
    createCornerActions(inner);
    m_label = new _QLabel;
    m_label->setCursor(QCursor(VugImages::pixmap(QStringLiteral("xy")), 4, 4));
    m_label->setAlignment(Qt::AlignCenter);
    m_diagramArea = new QScrollArea;
    m_diagramArea->setAlignment(Qt::AlignCenter);
    m_diagramArea->setWidget(m_label);
    inner->setCentralWidget(m_diagramArea);
    m_diagramDock = createDock(tr("По вопросам"), QStringLiteral("pDiagramme"), inner, Qt::BottomDockWidgetArea);
    // The label, the scroll area and the dock all lead to the same context-menu slot, so a right
    // click anywhere on the diagram opens one menu.
    for (QWidget *widget : {static_cast<QWidget *>(m_diagramArea), static_cast<QWidget *>(m_diagramDock)})
        widget->installEventFilter(this);
    for (QWidget *widget : {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_diagramArea),
                            static_cast<QWidget *>(m_diagramDock)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, &InspectionAnalysisMetrFancy::onContextMenuForDigram);
    }
}

void InspectionAnalysisMetrFancy::createCornerActions(QMainWindow *inner)
{
    struct Corner {
        const char *text;
        const char *icon;
        void (InspectionAnalysisMetrFancy::*slot)();
    };
    // The first four entries use the top-left icons and the last four the bottom-right ones, with
    // Ctrl shortcuts named in their text.
    const Corner corners[] = {
        {"Сдвинуть влево", "edit_metr_lefttop_left.png", &InspectionAnalysisMetrFancy::onMoveLeftAction},
        {"Сдвинуть вправо", "edit_metr_lefttop_right.png", &InspectionAnalysisMetrFancy::onMoveRightAction},
        {"Сдвинуть вверх", "edit_metr_lefttop_top.png", &InspectionAnalysisMetrFancy::onMoveTopAction},
        {"Сдвинуть вниз", "edit_metr_lefttop_bottom.png", &InspectionAnalysisMetrFancy::onMoveBottomAction},
        {"Сдвинуть влево (Ctrl+Left)", "edit_metr_rightbottom_left.png", &InspectionAnalysisMetrFancy::onMoveLeftAction2},
        {"Сдвинуть вправо (Ctrl+Right)", "edit_metr_rightbottom_right.png", &InspectionAnalysisMetrFancy::onMoveRightAction2},
        {"Сдвинуть вверх (Ctrl+Up)", "edit_metr_rightbottom_top.png", &InspectionAnalysisMetrFancy::onMoveTopAction2},
        {"Сдвинуть вниз (Ctrl+Down)", "edit_metr_rightbottom_bottom.png", &InspectionAnalysisMetrFancy::onMoveBottomAction2},
    };
    auto *bar = new QToolBar(inner);
    bar->setMovable(false);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The loop count must match the number of entries in corners; k == 4 puts the separator
    // between the two groups.
    for (int k = 0; k < 8; ++k) {
        if (k == 4)
            bar->addSeparator();
        QAction *action = bar->addAction(VugImages::icon(QLatin1String(corners[k].icon)),
                                         tr(corners[k].text));
        connect(action, &QAction::triggered, this, corners[k].slot);
    }
    inner->addToolBar(bar);
}

void InspectionAnalysisMetrFancy::createParamsDock()
{
    auto *frame = new QFrame;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_paramTable = new QTreeView;
    m_paramTable->setRootIsDecorated(false);
    m_paramTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_paramTable, &QWidget::customContextMenuRequested, this, &InspectionAnalysisMetrFancy::onContextMenuForParams);
    m_description = new QTextEdit;
    m_description->setReadOnly(true);
    m_description->setFixedHeight(Fancy::FontScale::px(40));
    // The stretch of 32 gives the table all spare height, while the description keeps a fixed
    // height scaled with the font.
    layout->addWidget(m_paramTable, 32);
    layout->addWidget(m_description);
    // At a larger font the parameters stand beside the picture below the
    // results, which keep the window's width for their names and values.
    const bool larger = Fancy::FontScale::factor() > 1.0;
    m_paramsDock = createDock(tr("Параметры"), QStringLiteral("pParams"), frame,
                              larger ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea);
    if (larger)
        splitDockWidget(m_diagramDock, m_paramsDock, Qt::Horizontal);
}

void InspectionAnalysisMetrFancy::createResultsTree()
{
    // The custom header must be set before the sections are used; the header's colours are reset
    // in clearTables.
    m_tree = new _QTreeView(this);
    m_header = new _QHeaderView(m_tree);
    m_tree->setHeader(m_header);
    // The names column gives way to the values: a name longer than its room,
    // a test's with its time among them, goes on over more lines.
    m_tree->setItemDelegateForColumn(0, new Fancy::WrappedNamesDelegate(m_tree, 0));
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Mouse events arrive at the viewport, not the tree, so both get the filter.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &InspectionAnalysisMetrFancy::onContextMenuForData);
    connect(m_header, &QHeaderView::sectionDoubleClicked, this, &InspectionAnalysisMetrFancy::sectionHandleDoubleClicked);
    setResultsModel(new QStandardItemModel);
    setCentralWidget(m_tree);
}

void InspectionAnalysisMetrFancy::onChangedPersone(QString path, Inspection *inspection)
{
    // Any earlier context-menu test choice is dropped on every switch.
    m_menuTest = -1;
    if (path.isEmpty()) {
        // The editor has let go of that examination: nothing of it may stay on show.
        m_inspection = nullptr;
        clearTables();
        return;
    }
    m_inspection = inspection;
    reload();
}

void InspectionAnalysisMetrFancy::reload()
{
    if (!m_inspection) {
        clearTables();
        return;
    }
    // Parameters and marks are read first, so both tables are built from the newly loaded data.
    readParams();
    loadMarks();
    fillParamTable();
    fillResultsTree(false);
}

// The results count presentations by the marks of each recorded test and read
// its measured values, both stored with the recording.
void InspectionAnalysisMetrFancy::loadMarks()
{
    readInto(tr("отметки записанных тестов"), [this] { return m_inspection->loadMarks(); });
}

bool InspectionAnalysisMetrFancy::readParams()
{
    return readInto(tr("параметры"), [this] { return m_inspection->loadMetricParams(); });
}

void InspectionAnalysisMetrFancy::clearTables()
{
    fillParamTable();
    setResultsModel(new QStandardItemModel);
    // Header colours belong to the old results and are dropped together with them.
    m_header->setSectionColours({});
    clearDiagram();
}
