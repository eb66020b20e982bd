#include "editing/modHyperlink.h"

#include "editing/LinkMarker.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "settings/modSettings.h"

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

bool InstallLinkHandler(QObject& context)
{
    if (!g_linkWindow)
        return false;
    if (g_handler)
        return true;
    EditorPane* editor = g_linkWindow.data();
    // The window is the handler's context: when it goes, the handler goes with it.
    g_handler = QObject::connect(editor, &EditorPane::LinkClicked, &context,
                                 [editor](int start, int end) { openLink(*editor, start, end); });
    return true;
}

bool RemoveLinkHandler()
{
    if (!g_handler)
        return false;
    QObject::disconnect(g_handler);
    g_handler = {};
    return true;
}

void SetAutodetect(EditorPane& editor, QAction& item, bool on)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("AutoURL"),
                             on ? QStringLiteral("1") : QStringLiteral("0"));
    // The marks are made or removed on the text in memory: the text and its undo history stay.
    if (on) {
        EnableURLDetect(editor);
        // Links marked from the menu open on a click too, not only those of a run started with detection on.
        InstallLinkHandler(*editor.window());
    } else {
        DisableURLDetect(editor);
    }
    editor.SetSelStart(0);
    item.setChecked(on);
}

void StartUpURLDetect(EditorPane& editor, QAction& item)
{
    bool ok = false;
    const double value = modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                                                 QStringLiteral("AutoURL"), QStringLiteral("0"))
                             .trimmed()
                             .toDouble(&ok);
    const bool on = ok && value == 1;
    if (on)
        EnableURLDetect(editor);
    item.setChecked(on);
    InstallLinkHandler(*editor.window());
}

} // namespace modHyperlink
