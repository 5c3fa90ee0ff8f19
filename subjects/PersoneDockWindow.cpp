/*
 * Shows the subjects under the data root as a file tree: a QFileSystemModel filtered by _Proxy,
 * rooted one folder above the data root so the root itself appears as an entry. Each change of the
 * current entry is announced as notificationChangedPerosneSignal with an old and a new path. The
 * constructor leaves the tree hidden and the tool bar disabled; initModel must run before either
 * is usable. When the data root stops answering, the tree is disabled, rebuilt empty, and checked
 * every two seconds by m_look until onLook rebuilds it at the entry that was chosen. The tool tip
 * texts in m_preTestTexts are dropped for every file that the model renames, changes or removes.
 */
#include "PersoneDockWindow.h"

#include "_PersoneDock_FolderStyledItemDelegate.h"
#include "_PersoneDock_Proxy.h"
#include "_PersoneDock_QStyle.h"
#include "_PersoneDock_TreeView.h"
#include "data/Diagnostics.h"
#include "data/GenericSettings.h"
#include "resources/VugResources.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <utility>

PersoneDockWindow::PersoneDockWindow(QWidget *parent)
    : QDockWidget(tr("Обследуемые"), parent), m_tree(new _PersoneDock_TreeView)
{
    initVugResources();
    setObjectName(QStringLiteral("PersoneDockWindow"));
    setStyleSheet(QStringLiteral("QDockWidget { font: bold }"));
    setFeatures(QDockWidget::DockWidgetMovable);

    // QWidget::setStyle does not take ownership, so the style is parented to the tree and goes
    // away with it.
    auto *style = new _QStyle;
    style->setParent(m_tree);
    m_tree->setStyle(style);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setAnimated(false);
    m_tree->setIndentation(20);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &PersoneDockWindow::onCustomContextMenu);
    createShortcuts();
    m_tree->hide();

    // The inner main window hosts the tool bar, and createToolBar casts widget() to QMainWindow,
    // so it must run after setWidget.
    auto *inner = new QMainWindow;
    inner->setCentralWidget(m_tree);
    setWidget(inner);
    createToolBar();
}

PersoneDockWindow::~PersoneDockWindow() = default;

void PersoneDockWindow::createToolBar()
{
    QToolBar *bar = static_cast<QMainWindow *>(widget())->addToolBar(QString());
    m_createFolder = bar->addAction(VugImages::icon(QStringLiteral("folder-add.png")), tr("Создать папку"), this,
                                    &PersoneDockWindow::action_CreateFolder);
    bar->addSeparator();
    m_addUser = bar->addAction(VugImages::icon(QStringLiteral("user-add.png")), tr("Добавить обследуемого"),
                               this, &PersoneDockWindow::action_AddUser);
    m_userProperty = bar->addAction(VugImages::icon(QStringLiteral("Male-user-edit-icon.png")),
                                    tr("Анкета обследуемого"), this, &PersoneDockWindow::onAction_UserProperty);
    bar->addSeparator();
    m_createLink = bar->addAction(VugImages::icon(QStringLiteral("Shortcuts-icon.png")), tr("Создать ярлык"),
                                  this, &PersoneDockWindow::onActionCreateLink);
    // Stay disabled until updateActions finds a folder or a subject to act on.
    for (QAction *action : {m_createFolder, m_addUser, m_userProperty, m_createLink})
        action->setEnabled(false);
}

void PersoneDockWindow::createShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, void (PersoneDockWindow::*slot)()) {
        // The keys work only while focus is in the dock or one of its children.
        auto *key = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_Delete), &PersoneDockWindow::action_DeleteUser);
    shortcut(QKeySequence(Qt::CTRL + Qt::Key_C), &PersoneDockWindow::onActionInspectionCopy);
    shortcut(QKeySequence(Qt::CTRL + Qt::Key_V), &PersoneDockWindow::onActionInspectionPaste);
    shortcut(QKeySequence(Qt::Key_Space), &PersoneDockWindow::action_ExpandFolder);
}

// Old and new path are both the root in the first announcement. The root index serves as the
// fallback, so the folder actions are enabled even while nothing is current.
void PersoneDockWindow::initModel()
{
    GenericSettings settings;
    settings.load();
    m_rootPath = QFileInfo(settings.sRootFolder).absoluteFilePath();
    m_tree->setItemDelegate(new _FolderStyledItemDelegate(m_tree, this));
    m_look.setInterval(2000);
    connect(&m_look, &QTimer::timeout, this, &PersoneDockWindow::onLook);
    m_reach = FolderReach(m_rootPath);
    buildModel(m_rootPath);
    m_tree->setFocus();
    m_tree->show();
    emit notificationChangedPerosneSignal(m_rootPath, m_rootPath, this);
    updateActions(m_proxy->mapFromSource(m_rootIndex));
}

// The old models and selection model are held until this method returns, so they are deleted only
// after the view has switched to the new ones. QAbstractItemView::setModel does not delete the old
// selection model itself. top is the data root's parent folder, so the root shows as an entry in
// the tree.
void PersoneDockWindow::buildModel(const QString &current)
{
    const std::unique_ptr<QFileSystemModel> oldFiles(m_files);
    const std::unique_ptr<_Proxy> oldProxy(m_proxy);
    const std::unique_ptr<QItemSelectionModel> oldSelection(m_tree->selectionModel());
    const QString top = QFileInfo(m_rootPath).absolutePath();

    m_files = new QFileSystemModel(this);
    connect(m_files, &QFileSystemModel::directoryLoaded, this, &PersoneDockWindow::onDirectoryLoaded);
    // The data root is a hidden folder; the proxy keeps other hidden entries out.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    // Only subject files show; the proxy tells them by name. The model's own
    // wildcard filter compiled its pattern again for every file.
    m_files->sort(0, Qt::AscendingOrder);
    // Renames through the model need it to be writable; it then emits fileRenamed.
    m_files->setReadOnly(false);
    // A changed, renamed or removed file is read anew for its tool tip.
    connect(m_files, &QFileSystemModel::fileRenamed, this,
            [this](const QString &dir, const QString &oldName, const QString &) {
                m_preTestTexts.drop(dir + QLatin1Char('/') + oldName);
            });
    // Every row from from to to drops its cached text, by the path of column 0.
    connect(m_files, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row(); ++row)
            m_preTestTexts.drop(m_files->filePath(from.sibling(row, 0)));
    });
    connect(m_files, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_preTestTexts.drop(m_files->filePath(m_files->index(row, 0, parent)));
            });

    // The proxy reads the same text cache that the handlers above drop entries from.
    m_proxy = new _Proxy(m_files, m_rootPath, &m_preTestTexts, this);
    // Ahead of the view and its selection model, which would move the choice
    // to a neighbouring entry.
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PersoneDockWindow::onRowsAboutToBeRemoved);
    m_tree->setModel(m_proxy);
    // Only the name column is shown; columns 1 to 3 are hidden.
    m_tree->setColumnWidth(0, m_tree->width() / 3);
    for (int column = 1; column < 4; ++column)
        m_tree->setColumnHidden(column, true);

    // The model watches from the data root's parent, and the root index exists only after this
    // call.
    m_files->setRootPath(top);
    m_rootIndex = m_files->index(m_rootPath);
    m_tree->setRootIndex(m_proxy->mapFromSource(m_files->index(top)));
    // Before the choice is followed: nothing is announced.
    m_tree->setCurrentIndex(indexOfPath(current));
    m_tree->expand(m_proxy->mapFromSource(m_rootIndex));

    // Connected after setCurrentIndex, so building the model announces nothing.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PersoneDockWindow::onSelectedItem);
    // Connected after the cache handler, so a renamed file's text is dropped before the rename is
    // announced.
    connect(m_files, &QFileSystemModel::fileRenamed, this, &PersoneDockWindow::onFileRenamed);
}

// The signals are blocked, so clearing announces no empty path. A pending return to m_awaited is
// given up.
void PersoneDockWindow::clearSelection()
{
    m_awaited.clear();
    if (!m_tree->selectionModel())
        return;
    const QSignalBlocker quiet(m_tree->selectionModel());
    m_tree->selectionModel()->clear();
    m_tree->viewport()->update();
    updateActions();
}

// Makes path current without announcing it. Nothing happens when the path is not in the tree.
void PersoneDockWindow::chooseQuietly(const QString &path)
{
    m_awaited.clear();
    const QModelIndex index = indexOfPath(path);
    if (!m_tree->selectionModel() || !index.isValid())
        return;
    {
        const QSignalBlocker quiet(m_tree->selectionModel());
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    m_tree->scrollTo(index, QAbstractItemView::EnsureVisible);
    m_tree->viewport()->update();
    updateActions();
}

QString PersoneDockWindow::pathOf(const QModelIndex &index) const
{
    return index.isValid() ? m_files->filePath(m_proxy->mapToSource(index)) : QString();
}

// Invalid before the first buildModel, and for a path the model or the proxy does not hold.
QModelIndex PersoneDockWindow::indexOfPath(const QString &path) const
{
    return m_files ? m_proxy->mapFromSource(m_files->index(path)) : QModelIndex();
}

// The current entry when there is one, otherwise the first selected entry.
QModelIndex PersoneDockWindow::actedIndex() const
{
    if (!m_tree->selectionModel())
        return QModelIndex();
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? current : firstSelected();
}

QModelIndex PersoneDockWindow::firstSelected() const
{
    if (!m_tree->selectionModel())
        return QModelIndex();
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

bool PersoneDockWindow::isFolder(const QModelIndex &index) const
{
    return index.isValid() && m_files->isDir(m_proxy->mapToSource(index));
}

// Any entry the proxy lets through that is not a folder counts as a subject.
bool PersoneDockWindow::isSubject(const QModelIndex &index) const
{
    return index.isValid() && !isFolder(index);
}

// The root path is compared without regard to case.
bool PersoneDockWindow::isDataRoot(const QModelIndex &index) const
{
    return index.isValid() && pathOf(index).compare(m_rootPath, Qt::CaseInsensitive) == 0;
}

// A folder enables creating folders and adding subjects; a subject enables links and its
// questionnaire. With neither, all four actions are off.
void PersoneDockWindow::updateActions(const QModelIndex &fallback)
{
    QModelIndex acted = actedIndex();
    if (!acted.isValid())
        acted = fallback;
    m_createFolder->setEnabled(isFolder(acted));
    m_addUser->setEnabled(isFolder(acted));
    m_createLink->setEnabled(isSubject(acted));
    m_userProperty->setEnabled(isSubject(acted));
}

// When the current entry becomes invalid, the previous one is selected and announced instead. Only
// when both are invalid is an empty path announced.
void PersoneDockWindow::onSelectedItem(const QModelIndex &current, const QModelIndex &previous)
{
    m_awaited.clear();
    const QModelIndex chosen = current.isValid() ? current : previous;
    if (chosen.isValid()) {
        m_tree->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
        const QString path = pathOf(chosen);
        emit notificationChangedPerosneSignal(path, path, this);
    } else {
        emit notificationChangedPerosneSignal(QString(), QString(), this);
    }
    updateActions(chosen);
}

// The current entry is walked up to the level of parent. Example: current is a/b/x and rows 2 to 4
// under a are removed; when b is row 3, the current entry goes with them. lookForReturn runs for
// every removal, even one that does not touch the current entry.
void PersoneDockWindow::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    // The program's own renames and deletions leave no entry current first:
    // a current entry going away was renamed, moved or removed by another
    // program, or its share went away.
    QModelIndex entry = m_tree->selectionModel() ? m_tree->currentIndex() : QModelIndex();
    while (entry.isValid() && entry.parent() != parent)
        entry = entry.parent();
    const bool taken = entry.isValid() && entry.row() >= first && entry.row() <= last;
    const QString lost = taken ? pathOf(m_tree->currentIndex()) : QString();
    const bool outOfSight = lookForReturn();
    if (!taken)
        return;
    clearSelection();
    // Told once the model is through with its change.
    QTimer::singleShot(0, this, [this, lost, outOfSight] {
        emit notificationChangedPerosneSignal(lost, QString(), this);
        // Links to files out of reach stay: the files are not gone.
        if (!outOfSight)
            emit notyfyCreatePersoneLinkAndVerify(QString());
    });
}

// True while the data root is out of sight: either the wait is already running, or the root is
// lost, replaced or no longer a folder. The acted path is kept so that onLook can return to it.
bool PersoneDockWindow::lookForReturn()
{
    if (m_look.isActive())
        return true;
    if (!m_reach.isLost() && !m_reach.isReplaced() && QFileInfo(m_rootPath).isDir())
        return false;
    qCDebug(vugSubjects) << "data root out of sight:" << m_rootPath;
    const QString current = pathOf(actedIndex());
    m_look.start();
    m_tree->setEnabled(false);
    // The model still watches the share that went: one of its own, set up
    // once it is through with this change, shows what is there meanwhile.
    // Nothing stays chosen, so nothing is made beneath an unmounted share.
    QTimer::singleShot(0, this, [this, current] {
        buildModel(QString());
        updateActions();
        m_awaited = current;
    });
    return true;
}

// Runs every two seconds while waiting, and does nothing until the root answers and is a folder
// again.
void PersoneDockWindow::onLook()
{
    if (m_reach.isLost() || !QFileInfo(m_rootPath).isDir())
        return;
    m_look.stop();
    qCDebug(vugSubjects) << "data root answers again:" << m_rootPath;
    m_reach = FolderReach(m_rootPath);
    // The model is rebuilt at the awaited path when it still exists, otherwise at the root.
    buildModel(QFileInfo::exists(m_awaited) ? m_awaited : m_rootPath);
    // Its folder's other entries come in after it and push it out of sight.
    connect(m_files, &QFileSystemModel::directoryLoaded, this, &PersoneDockWindow::showAwaited);
    m_tree->setEnabled(true);
    updateActions();
}

// Waits for the load of the awaited entry's folder; with m_awaited empty, the first folder to load
// ends the wait. It disconnects itself and clears m_awaited in one step.
void PersoneDockWindow::showAwaited(const QString &folder)
{
    if (!m_awaited.isEmpty() && QFileInfo(m_awaited).absolutePath() != folder)
        return;
    disconnect(m_files, &QFileSystemModel::directoryLoaded, this, &PersoneDockWindow::showAwaited);
    const QModelIndex index = indexOfPath(std::exchange(m_awaited, QString()));
    if (index.isValid() && index == m_tree->currentIndex())
        m_tree->scrollTo(index);
}

// An empty path clears the choice without an announcement; any other path is made current through
// showPath.
void PersoneDockWindow::onChangedPerosneSignal_ForSync(QString file)
{
    if (file.isEmpty())
        clearSelection();
    else
        showPath(file);
}

// Unlike chooseQuietly, setting the current index announces the change through onSelectedItem.
void PersoneDockWindow::showPath(const QString &path)
{
    const QModelIndex index = indexOfPath(path);
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// A one-shot handler: the root can be expanded only once its own folder has loaded, so other
// folders are ignored.
void PersoneDockWindow::onDirectoryLoaded(const QString &path)
{
    if (path.compare(m_rootPath, Qt::CaseInsensitive) != 0)
        return;
    disconnect(m_files, &QFileSystemModel::directoryLoaded, this, &PersoneDockWindow::onDirectoryLoaded);
    // Only now does the root know it has entries to unfold.
    m_tree->expand(m_proxy->mapFromSource(m_rootIndex));
}

// QFileSystemModel gives the folder and the bare names; full paths are announced as old and new.
void PersoneDockWindow::onFileRenamed(const QString &path, const QString &oldName, const QString &newName)
{
    emit notificationChangedPerosneSignal(path + QLatin1Char('/') + oldName, path + QLatin1Char('/') + newName, this);
}

// Nothing happens when m_shownFolder is not in the tree.
void PersoneDockWindow::onUpdate_ItemVisible_Folder()
{
    showPath(m_shownFolder);
}

// Nothing happens when m_shownFile is not in the tree.
void PersoneDockWindow::onUpdate_ItemVisible_File()
{
    showPath(m_shownFile);
}
