#pragma once

// Whether the desktop session has ended (logout, shutdown, SIGTERM, SIGHUP) while the program runs.
// Once it has, message boxes and dialogs give Cancel and nothing new may start: the program stores
// its state and ends (app/SessionSignals.h says who ends it).
namespace SessionEnd {

// True once the session has ended: message boxes and dialogs give Cancel from then on.
bool Ended();
// Marks the session ended. Tests that start another main window in the same process clear it.
void SetEnded(bool ended);

// Closes every open dialog, message box and popup menu without carrying out its command.
void CloseOpenDialogs();

} // namespace SessionEnd
