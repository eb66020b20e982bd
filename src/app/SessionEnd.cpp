/*
 * Turns the end of the desktop session into one call of the window's session-end close: the
 * session manager's commit-data request does it directly, while on Unix SIGTERM and SIGHUP write a
 * byte into a socket pair whose other end a notifier reads in the event loop.
 */
#include "app/SessionEnd.h"

#include "ui/frmMain.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
// The handler writes to end 0 and the notifier reads end 1; when socketpair fails, no handler is
// installed.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: one byte down the pipe wakes the event loop.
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
        // Later signals' bytes stay unread, so signals close the window once.
        notifier->setEnabled(false);
        form.closeForSessionEnd();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#endif
} // namespace

namespace SessionEnd {

void Install(QGuiApplication& app, frmMain& form)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.closeForSessionEnd(); });
#ifdef Q_OS_UNIX
    installSignalHandlers(form);
#endif
}

} // namespace SessionEnd
