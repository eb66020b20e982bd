#pragma once

class frmMain;
class QGuiApplication;

// Turns the end of the desktop session into a close of the main window that writes the recovery
// copy: the session manager's request to save, and on Linux SIGTERM and SIGHUP.
namespace SessionEnd {

// Connects the session manager and installs the signal handlers. The handlers only wake the event
// loop; the window is closed from there.
void Install(QGuiApplication& app, frmMain& form);

} // namespace SessionEnd
