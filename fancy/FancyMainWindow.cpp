/*
 * Base main window that keeps its docks manageable. Its context menu lists the window's own docks
 * by caption, followed by the layout actions held in the private d object. Floating docks are
 * hidden with the window and brought back from a stored per-dock flag when it shows. Tab bars
 * created for tabbed docks are set to scroll instead of eliding titles.
 */
#include "fancy/FancyMainWindow.h"

#include "fancy/FancyMainWindowPrivate.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QTabBar>

#include <algorithm>

namespace Fancy {

FancyMainWindow::FancyMainWindow(QWidget *parent)
    : QMainWindow(parent)
    , d(new FancyMainWindowPrivate)
{
    // The reset action only emits resetLayout; whoever listens does the actual work.
    connect(&d->resetLayoutAction, &QAction::triggered, this, &FancyMainWindow::resetLayout);
}

FancyMainWindow::~FancyMainWindow()
{
    // The window owns d, together with the actions the menus borrow from it.
    delete d;
}

QList<QDockWidget *> FancyMainWindow::childDocks() const
{
    return findChildren<QDockWidget *>();
}

void FancyMainWindow::fillDockMenu(QMenu *menu)
{
    QList<QAction *> actions;
    for (QDockWidget *dock : childDocks()) {
        // Docks marked with a "managed_dockwidget" property, and docks nested inside another
        // widget, are left out of the menu.
        if (dock->property("managed_dockwidget").isNull() && dock->parentWidget() == this)
            actions.append(dock->toggleViewAction());
    }
    // The sort is case-insensitive, and docks with equal captions keep their child order.
    std::stable_sort(actions.begin(), actions.end(), [](const QAction *a, const QAction *b) {
        return a->text().toLower() < b->text().toLower();
    });
    menu->addActions(actions);
    menu->addAction(&d->menuSeparator1);
    menu->addAction(&d->autoHideTitleBarsAction);
    menu->addAction(&d->menuSeparator2);
    menu->addAction(&d->resetLayoutAction);
}

bool FancyMainWindow::autoHideTitleBars() const
{
    return d->autoHideTitleBarsAction.isChecked();
}

QAction *FancyMainWindow::menuSeparator1() const
{
    return &d->menuSeparator1;
}

QAction *FancyMainWindow::menuSeparator2() const
{
    return &d->menuSeparator2;
}

QAction *FancyMainWindow::resetLayoutAction() const
{
    return &d->resetLayoutAction;
}

QAction *FancyMainWindow::autoHideTitleBarsAction() const
{
    return &d->autoHideTitleBarsAction;
}

QDockWidget *FancyMainWindow::toolBarDock() const
{
    return d->toolBarDock;
}

void FancyMainWindow::setToolBarDock(QDockWidget *dock)
{
    d->toolBarDock = dock;
}

void FancyMainWindow::setDockActionsVisible(bool v)
{
    // Unlike fillDockMenu, this touches every descendant dock, including managed and nested ones.
    for (QDockWidget *dock : childDocks())
        dock->toggleViewAction()->setVisible(v);
    d->autoHideTitleBarsAction.setVisible(v);
    d->menuSeparator1.setVisible(v);
    d->menuSeparator2.setVisible(v);
    d->resetLayoutAction.setVisible(v);
}

void FancyMainWindow::onDockActionTriggered()
{
    // A dock's toggle action is owned by the dock, so the sender's parent is the dock itself.
    auto *dock = qobject_cast<QDockWidget *>(sender() ? sender()->parent() : nullptr);
    // Raising only a visible dock means that toggling it off does not bring it forward.
    if (dock && dock->isVisible())
        dock->raise();
}

// The framework elides the titles of docks tabbed together to fit the dock's
// width: at a large font they read "О…". Whole titles scroll instead.
bool FancyMainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::ChildPolished) {
        // ChildPolished catches each tab bar as the main window creates it for docks that are
        // tabbed together.
        if (auto *tabs = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child())) {
            tabs->setElideMode(Qt::ElideNone);
            tabs->setUsesScrollButtons(true);
        }
    }
    return QMainWindow::event(event);
}

void FancyMainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    fillDockMenu(&menu);
    menu.exec(event->globalPos());
}

void FancyMainWindow::showEvent(QShowEvent *)
{
    updateDockVisibility(true);
}

void FancyMainWindow::hideEvent(QHideEvent *)
{
    updateDockVisibility(false);
}

// Floating docks are windows of their own and would stay on screen without their
// work window; docked ones come and go with it anyway.
void FancyMainWindow::updateDockVisibility(bool visible)
{
    for (QDockWidget *dock : childDocks()) {
        if (!dock->isFloating())
            continue;
        if (visible)
            dock->setVisible(dock->property("DockWidgetActiveState").toBool());
        else
            dock->hide();
    }
}

}  // namespace Fancy
