/*
 * A movable dock around a list view whose current item's PathRole data is the subject path. Its
 * context menu and Ctrl+C copy that subject's tests through SubjectClipboard and warn when the
 * copy fails. Another action opens the subject's folder. A sync flag, loaded per dock name at
 * construction and saved at destruction, decides whether announce also emits the sync signal.
 */
#include "SubjectListDock.h"

#include "DockSyncSetting.h"
#include "SubjectClipboard.h"
#include "data/ActivePopupMenu.h"
#include "data/Diagnostics.h"
#include "data/FileManager.h"
#include "resources/VugResources.h"

#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

#include <memory>

SubjectListDock::SubjectListDock(const QString &title, const QString &name, QWidget *parent)
    : QDockWidget(title, parent), m_list(new QListView)
{
    setObjectName(name);
    setStyleSheet(QStringLiteral("QDockWidget { font: bold }"));
    setFeatures(QDockWidget::DockWidgetMovable);

    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &SubjectListDock::onCustomContextMenu);
    // WidgetWithChildrenShortcut makes Ctrl+C fire while focus is anywhere inside the dock, the
    // list included.
    auto *copy = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_C), this, nullptr, nullptr,
                               Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &SubjectListDock::onActionInspectionCopy);

    // Keyed by the object name, so docks with different names keep separate sync settings.
    bEnabledSync = DockSyncSetting::load(name);
}

SubjectListDock::~SubjectListDock()
{
    // Saved under the object name set in the constructor, the same key load read.
    DockSyncSetting::save(objectName(), bEnabledSync);
}

QString SubjectListDock::currentPath() const
{
    // Empty when no item is current or it has no path; callers treat empty as nothing to act on.
    return m_list->currentIndex().data(PathRole).toString();
}

void SubjectListDock::announce(const QString &path)
{
    qCDebug(vugSubjects) << path;
    // The plain notification is always sent; the sync one only while syncing is allowed.
    emit notificationChangedPerosneSignal(path, path, this);
    if (bEnabledSync)
        emit notificationChangedPerosneSignal_ForSync(path);
}

void SubjectListDock::onActionInspectionCopy()
{
    const QString path = currentPath();
    if (path.isEmpty())
        return;
    const StoreResult copied = SubjectClipboard::copyTests(path);
    if (copied != StoreResult::Ok)
        QMessageBox::warning(this, tr("Воркел"), SubjectClipboard::notCopied(copied, path));
}

void SubjectListDock::onActionRunExplorer()
{
    const QString path = currentPath();
    if (!path.isEmpty())
        FileManager::openFolder(QFileInfo(path).absolutePath());
}

void SubjectListDock::onActionMakeSync()
{
    bEnabledSync = !bEnabledSync;
}

QMenu *SubjectListDock::createContextMenu(const QPoint &pos)
{
    // Copy and folder actions are disabled when the click lands on empty space.
    const bool onEntry = m_list->indexAt(pos).isValid();
    auto *menu = new QMenu(this);
    menu->addAction(VugImages::icon(QStringLiteral("iconCopy.png")),
                    tr("Копировать ВЕСЬ ВОПРОСНИК в системный буфер\tCtrl+C"), this,
                    &SubjectListDock::onActionInspectionCopy)
        ->setEnabled(onEntry);
    menu->addSeparator();
    menu->addAction(VugImages::icon(QStringLiteral("iconFileExplorer.png")), tr("Показать папку в Проводнике"), this,
                    &SubjectListDock::onActionRunExplorer)
        ->setEnabled(onEntry);
    menu->addSeparator();
    QAction *sync =
        menu->addAction(tr("Разрешить синхронизацию с папками"), this, &SubjectListDock::onActionMakeSync);
    sync->setCheckable(true);
    // The checkbox mirrors the flag; choosing it calls onActionMakeSync, which flips it.
    sync->setChecked(bEnabledSync);
    return menu;
}

void SubjectListDock::onCustomContextMenu(const QPoint &pos)
{
    // The unique_ptr deletes the menu once exec returns, so a menu is not left on the dock after
    // each click.
    std::unique_ptr<QMenu> menu(createContextMenu(pos));
    ActivePopupMenu active(menu.get());
    menu->exec(m_list->viewport()->mapToGlobal(pos));
}
