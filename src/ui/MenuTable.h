#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// The main window's command menu, built from one table: every item with its name, caption,
// shortcut, separators and submenus.
namespace MenuTable {

// What the builder made: every item and submenu by its name (mnuOpen, nnuSave, mnuRecentFile0..5).
struct Menus
{
    QHash<QString, QAction*> actions;
    QHash<QString, QMenu*> menus;

    // An item or submenu by name; null when unknown.
    QAction* item(const QString& name) const { return actions.value(name); }
    QMenu* menu(const QString& name) const { return menus.value(name); }
};

// Builds the whole menu into the menu bar. Items start enabled, visible and unchecked, except the
// recent-file items, which start hidden.
Menus Build(QMenuBar* bar);

} // namespace MenuTable
