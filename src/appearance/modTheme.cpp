/*
 * Keeps the four editor colour themes in a table and applies one. ApplyTheme recolours the pane's
 * background, all its text and its links, moves the menu check mark to the theme's item and stores
 * the number under Settings/Theme. LoadTheme reads that number back at start-up and passes it to
 * ApplyTheme.
 */
#include "appearance/modTheme.h"

#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "ui/MenuTable.h"

#include <QAction>
#include <QColor>

namespace {
struct Theme
{
    // The object name of the theme's menu item, looked up in the menu table when check marks are
    // set.
    const char* menuItem;
    QRgb background;
    QRgb text;
    // Links stand out from the text and read well on the background.
    QRgb link;
};

// Row order is the theme number minus one, so mnuThemeStandard is theme 1.
const Theme kThemes[] = {
    {"mnuThemeStandard", 0xFFFFFF, 0x000000, 0x0000FF},
    {"mnuThemeDOS", 0x000000, 0xFFFFFF, 0x00FFFF},
    {"mnuThemeDOSEditor", 0x0000FF, 0x000000, 0xFFFF00},
    {"mnuThemeNightVision", 0x000000, 0x00FF00, 0xFFFF00},
};
} // namespace

namespace modTheme {

void ApplyTheme(EditorPane& editor, const MenuTable::Menus& menus, int n)
{
    // An n outside 1 to 4 changes no colours or check marks, but the save below still stores it.
    if (n >= 1 && n <= 4) {
        const Theme& theme = kThemes[n - 1];
        editor.SetSelStart(0);
        editor.SetBackColor(QColor(theme.background));
        // All of the text, also what Set Font coloured.
        editor.SetSelColor(QColor(theme.text));
        editor.SetLinkColor(QColor(theme.link));
        editor.SetSelLength(0);
        // Items are compared by address, so only the applied theme's item ends up checked and the
        // other three are cleared.
        for (const Theme& other : kThemes)
            menus.item(QString::fromLatin1(other.menuItem))->setChecked(&other == &theme);
    }
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("Theme"),
                             QString::number(n));
}

void LoadTheme(EditorPane& editor, const MenuTable::Menus& menus)
{
    QString value =
        modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("Theme"), QString());
    if (value.isEmpty())
        value = QStringLiteral("1");
    bool ok = false;
    int n = value.trimmed().toInt(&ok);
    // "3" gives 3; "7", "x" or a missing value give 1.
    if (!ok || n < 1 || n > 4)
        n = 1;
    ApplyTheme(editor, menus, n);
}

} // namespace modTheme
