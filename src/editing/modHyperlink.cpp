#include "editing/modHyperlink.h"

#include "app/AppPaths.h"
#include "app/Shell.h"
#include "editing/LinkMarker.h"
#include "settings/modSettings.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QPointer>

namespace {
QPointer<EditorPane> g_linkWindow;
QMetaObject::Connection g_handler;

void openLink(EditorPane& editor, int start, int end)
{
    const QString address = editor.TextRange(start, end).trimmed();
    if (!address.isEmpty())
        Shell::Open(address);
}
} // namespace

namespace modHyperlink {

bool EnableURLDetect(EditorPane& editor)
{
    LinkMarker::of(editor)->setEnabled(true);
    g_linkWindow = &editor;
    return true;
}

bool DisableURLDetect(EditorPane& editor)
{
    LinkMarker::of(editor)->setEnabled(false);
    return true;
}

bool InstallLinkHandler(frmMain& form)
{
    if (!g_linkWindow)
        return false;
    if (g_handler)
        return true;
    EditorPane* editor = g_linkWindow.data();
    // The window is the handler's context: when it goes, the handler goes with it.
    g_handler = QObject::connect(editor, &EditorPane::LinkClicked, &form,
                                 [editor](int start, int end) { openLink(*editor, start, end); });
    return true;
}

bool RemoveLinkHandler(frmMain&)
{
    if (!g_handler)
        return false;
    QObject::disconnect(g_handler);
    g_handler = {};
    return true;
}

void SetAutodetect(frmMain& form, bool on)
{
    EditorPane& editor = *form.rtfMain;
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("AutoURL"),
                             on ? QStringLiteral("1") : QStringLiteral("0"));
    // The marks are made or removed on the text in memory: the text and its undo history stay.
    if (on) {
        EnableURLDetect(editor);
        // Links marked from the menu open on a click too, not only those of a run started with detection on.
        InstallLinkHandler(form);
    } else {
        DisableURLDetect(editor);
    }
    editor.SetSelStart(0);
    form.menuItem(QStringLiteral("mnuAutodetect"))->setChecked(on);
}

void StartUpURLDetect(frmMain& form)
{
    bool ok = false;
    const double value = modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                                                 QStringLiteral("AutoURL"), QStringLiteral("0"))
                             .trimmed()
                             .toDouble(&ok);
    const bool on = ok && value == 1;
    if (on)
        EnableURLDetect(*form.rtfMain);
    form.menuItem(QStringLiteral("mnuAutodetect"))->setChecked(on);
    InstallLinkHandler(form);
}

void Install(frmMain& form)
{
    if (form.property("pyxHyperlinkInstalled").toBool())
        return;
    form.setProperty("pyxHyperlinkInstalled", true);
    // A checkable item has already changed its check mark when it reports the click.
    QObject::connect(form.menuItem(QStringLiteral("mnuAutodetect")), &QAction::triggered, &form,
                     [&form](bool checked) { SetAutodetect(form, checked); });
}

} // namespace modHyperlink
