#include "app/SessionSignals.h"

#include "ui/frmMain.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Ends the process once the session's state is stored. Nothing that a command or dialog had under
// way may run after that: it would load files, show windows or write settings after the unload.
[[noreturn]] void exitNow()
{
    std::fflush(nullptr);
#ifdef Q_OS_UNIX
    ::_exit(0);
#else
    std::_Exit(0);
#endif
}

void endSessionAndExit(frmMain& form)
{
    form.endSession();
    exitNow();
}

#ifdef Q_OS_UNIX
int g_signalPipe[2] = {-1, -1};

volatile sig_atomic_t g_signalled = 0;
// How long a second signal lets the first one's work go on: the recovery copy being written is
// finished, but a program too busy to end the session is ended the system's way.
constexpr unsigned kGraceSeconds = 5;

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: one byte down the pipe wakes the event loop.
    if (g_signalled) {
        ::alarm(kGraceSeconds);
        return;
    }
    g_signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

void installSignalHandlers(frmMain& form)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        endSessionAndExit(form);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::signal(SIGALRM, SIG_DFL);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#endif
} // namespace

namespace SessionEnd {

void Install(QGuiApplication& app, frmMain& form)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { endSessionAndExit(form); });
#ifdef Q_OS_UNIX
    installSignalHandlers(form);
#endif
}

} // namespace SessionEnd
