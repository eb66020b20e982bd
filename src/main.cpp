/*
 * Starts the program. It reads the command line before any toolkit object exists and answers
 * --help, --version and unknown options on the console. Then it builds the application, sets its
 * name, version and state folder, and opens the main window on the named document. StartUp may end
 * the run before the window is shown.
 */
#include "app/CommandLine.h"
#include "app/SessionSignals.h"
#include "app/Startup.h"
#include "platform/AppPaths.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}
} // namespace

int main(int argc, char* argv[])
{
    // --help and --version are answered before the toolkit starts: no display is needed for them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString program =
        argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("pyx-dudor");
    const CommandLine::Parsed parsed = CommandLine::Parse(arguments);
    switch (parsed.action) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::UsageText(program));
        return 0;
    case CommandLine::Action::Version:
        print(stdout, CommandLine::VersionText(program, QStringLiteral(PYX_VERSION)));
        return 0;
    case CommandLine::Action::Unknown:
        print(stderr, program + QStringLiteral(": unknown option ") + parsed.unknown + QStringLiteral("\n") +
                          QStringLiteral("Try '%1 --help'; a file of that name opens with '%1 -- %2'.\n")
                              .arg(program, parsed.unknown));
        // Exit status 2 marks a usage error, as opposed to 0 for the cases answered above.
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // What follows "--" is the document's name, not for the toolkit to read options from.
    int toolkitArgc = parsed.literalAt >= 0 ? parsed.literalAt + 1 : argc;
    QApplication app(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Pyx Dudor"));
    QApplication::setApplicationVersion(QStringLiteral(PYX_VERSION));
    AppPaths::SetApplicationFolder(AppPaths::DefaultApplicationFolder());

    // Without "--", the names are what is left after QApplication has taken out its own options.
    const QStringList names = parsed.literalAt >= 0 ? parsed.literal : QApplication::arguments().mid(1);
    frmMain window;
    SessionEnd::Install(app, window);
    if (!modMain::StartUp(window, modMain::CommandLinePath(names)))
        return 0;
    window.show();
    return app.exec();
}
