#include "app/Shell.h"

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

void SetHandler(Handler handler) { g_handler = std::move(handler); }

} // namespace Shell
