/*
 * Routes each desktop request either to the handler set by SetHandler or to the desktop itself:
 * Qt's URL opener, a detached process, or the freedesktop FileManager1 service on D-Bus. While a
 * handler is set, every call wraps its arguments in a Request and returns the handler's answer,
 * and the desktop is not reached until an empty handler is set again.
 */
#include "platform/Shell.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
Shell::Handler g_handler;
}

namespace Shell {

bool Open(const QString& target)
{
    if (g_handler)
        return g_handler(Request{Request::OpenUrl, target, {}});
    // A path on disk opens as a file; anything else is taken as an address.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool Start(const QString& program, const QStringList& arguments)
{
    if (g_handler)
        return g_handler(Request{Request::StartProgram, program, arguments});
    return QProcess::startDetached(program, arguments);
}

bool ShowProperties(const QString& path)
{
    if (g_handler)
        return g_handler(Request{Request::ShowProperties, path, {}});
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no file manager to ask, so the call gives false.
    if (!bus.isConnected())
        return false;
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1"), bus);
    if (!fileManager.isValid())
        return false;
    // The method takes a list of file URLs and a startup id, left empty here; only a normal reply
    // counts as shown, and an error reply gives false.
    const QDBusMessage reply = fileManager.call(QStringLiteral("ShowItemProperties"),
                                                QStringList(QUrl::fromLocalFile(path).toString()), QString());
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SetHandler(Handler handler) { g_handler = std::move(handler); }

} // namespace Shell
