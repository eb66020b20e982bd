#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the program asks of the desktop: opening a file or web address with the desktop's own
// program, and starting a program. Tests put a recorder in place of the desktop.
namespace Shell {

struct Request
{
    enum Kind { OpenUrl, StartProgram, ShowProperties } kind;
    QString target;      // the address, file path or program
    QStringList arguments; // for StartProgram
};

// Opens a web address or a local file with the desktop's handler. Returns true when handed over.
bool Open(const QString& target);

// Starts a program on its own, not waiting for it. Returns true when it started.
bool Start(const QString& program, const QStringList& arguments = QStringList());

// Asks the desktop's file manager to show a file's properties window. False when the desktop
// offers no such service.
bool ShowProperties(const QString& path);

// Replaces the desktop with a function (tests record the requests); empty restores the desktop.
using Handler = std::function<bool(const Request&)>;
void SetHandler(Handler handler);

} // namespace Shell
