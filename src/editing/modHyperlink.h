#pragma once

class EditorPane;
class QAction;
class QObject;

// Web-address detection in the editor pane: addresses are marked as links, and a left click on
// one opens it through the shell. The setting is Settings/AutoURL ("1" on, "0" off).
namespace modHyperlink {

// Marks the addresses in the editor and keeps them marked as the text changes; the editor becomes
// the link window whose clicks the link handler answers (for the rest of the run). Returns true.
bool EnableURLDetect(EditorPane& editor);
// Removes the marks and stops marking; the link window stays. Returns true.
bool DisableURLDetect(EditorPane& editor);

// Lets a left click on a link of the link window open the address (trimmed) through the shell,
// for as long as the context (the main window) lives. False when no link window was set yet;
// installing twice keeps one handler.
bool InstallLinkHandler(QObject& context);
// Stops answering link clicks. False when no handler is installed.
bool RemoveLinkHandler();

// Tools > Hyperlinks > Autodetect switched on or off: stores AutoURL, marks or unmarks the
// addresses of the text in the editor (the text itself unchanged), puts the caret at the start
// and sets the check mark of the menu item. Switching on also installs the link handler.
void SetAutodetect(EditorPane& editor, QAction& item, bool on);

// Start-up: detection on when AutoURL is 1 (the check mark follows), then the link handler.
void StartUpURLDetect(EditorPane& editor, QAction& item);

} // namespace modHyperlink
