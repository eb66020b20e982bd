#include "appearance/modTheme.h"

#include "app/AppPaths.h"
#include "settings/modSettings.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QColor>

namespace {
struct Theme
{
    const char* menuItem;
    QRgb background;
    QRgb text;
};

const Theme kThemes[] = {
    {"mnuThemeStandard", 0xFFFFFF, 0x000000},
    {"mnuThemeDOS", 0x000000, 0xFFFFFF},
    {"mnuThemeDOSEditor", 0x0000FF, 0x000000},
    {"mnuThemeNightVision", 0x000000, 0x00FF00},
};
} // namespace

namespace modTheme {

void ApplyTheme(frmMain& form, int n)
{
    if (n >= 1 && n <= 4) {
        const Theme& theme = kThemes[n - 1];
        EditorPane& editor = *form.rtfMain;
        editor.SetSelStart(0);
        editor.SetBackColor(QColor(theme.background));
        editor.SetSelColor(QColor(theme.text));
        editor.SetSelLength(0);
        for (const Theme& other : kThemes)
            form.menuItem(QString::fromLatin1(other.menuItem))->setChecked(&other == &theme);
    }
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("Theme"),
                             QString::number(n));
}

void LoadTheme(frmMain& form)
{
    QString value =
        modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("Theme"), QString());
    if (value.isEmpty())
        value = QStringLiteral("1");
    bool ok = false;
    int n = value.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 4)
        n = 1;
    ApplyTheme(form, n);
}

} // namespace modTheme
