#pragma once

#include <QString>
#include <QStringList>

// The options the program answers on its command line before it opens a window: --help,
// --version, and "--", after which the rest is the document's name even when it looks like an
// option. Everything else is left to the toolkit and to start-up, which takes the rest of the line
// as one path.
namespace CommandLine {

enum class Action {
    Run,     // open the program
    Help,    // print the usage text and end
    Version, // print the version and end
    Unknown, // an option the program does not know: say so and end
};

struct Parsed
{
    Action action = Action::Run;
    // With "--": the words after it, which name the document as they stand, and the position of
    // "--" among the arguments (the toolkit sees only what comes before it). Else -1.
    int literalAt = -1;
    QStringList literal;
    // The option that was not understood.
    QString unknown;
};

// Reads the arguments that follow the program's name.
Parsed Parse(const QStringList& arguments);

// The text --help prints, for the program as it was called.
QString UsageText(const QString& program);

// The line --version prints.
QString VersionText(const QString& program, const QString& version);

} // namespace CommandLine
