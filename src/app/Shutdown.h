#pragma once

class frmMain;

// How the program ends: the exit commands, the exit question and its options, the recovery copy
// written when the desktop session ends, and the clean-up when the window goes.
namespace modMain {

// File > Exit: arms the exit question when Prompt/On_Exit is "1", then closes the window.
void ExitCommand(frmMain& form);
// File > Save and Exit.
void ExitSaveCommand(frmMain& form);
// Tools > Prompt > On exit, and Only if document has changed.
void TogglePromptOnExit(frmMain& form);
void TogglePromptIfChanged(frmMain& form);
// Sets the Tools menu's items as the Tools menu opens.
void RefreshToolsMenu(frmMain& form);

// Runs first on every close: may ask to save. Returns false to cancel the close.
bool CloseQuery(frmMain& form);
// The close when the session ends (logout, shutdown, SIGTERM): writes the recovery copy, asks
// nothing, and runs the shutdown steps.
void EndSession(frmMain& form);
// The shutdown steps once the close goes on: timers off, window state stored, scratch file gone.
void Unload(frmMain& form);
// Stores the font, the window geometry, and empties the replace bookkeeping keys.
void SaveWindowState(frmMain& form);

} // namespace modMain
