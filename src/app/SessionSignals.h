#pragma once

class frmMain;
class QGuiApplication;

// The end of the desktop session (logout, shutdown, SIGTERM, SIGHUP): the main window keeps the
// editor's text in the recovery copy and the program ends at once, whatever command or dialog was
// running, so that nothing it had started carries on after its state was stored.
namespace SessionEnd {

// Connects the session manager and installs the signal handlers. The handlers only wake the event
// loop (or, for a second signal, end the process as the system's default does); the session is
// ended from the event loop, which also runs inside every open dialog, and then the process exits.
void Install(QGuiApplication& app, frmMain& form);

} // namespace SessionEnd
