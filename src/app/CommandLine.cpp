/*
 * Parse reads only the first argument after the program's name and turns it into an action, or
 * into the words that follow "--". UsageText and VersionText build the text those actions print.
 */
#include "app/CommandLine.h"

namespace CommandLine {

Parsed Parse(const QStringList& arguments)
{
    Parsed parsed;
    if (arguments.isEmpty())
        return parsed;
    // Only the first word is examined. An empty list, a plain name, or a single-dash word other
    // than -h all leave Action::Run with literalAt at -1.
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        parsed.action = Action::Help;
    } else if (first == QLatin1String("--version")) {
        parsed.action = Action::Version;
    } else if (first == QLatin1String("--")) {
        // literalAt is always 0 here, because "--" can only be matched as the first word. A lone
        // "--" gives an empty literal list.
        parsed.literalAt = 0;
        parsed.literal = arguments.mid(1);
    } else if (first.startsWith(QLatin1String("--"))) {
        // A file of such a name is opened with "--" before it; a mistyped option is not taken for
        // a file that is then not found.
        parsed.action = Action::Unknown;
        parsed.unknown = first;
    }
    return parsed;
}

QString UsageText(const QString& program)
{
    // arg() fills every %1 with the same program name, so it appears on both usage lines.
    return QStringLiteral("Usage: %1 [FILE]\n"
                          "       %1 -- FILE\n"
                          "Edit the plain-text FILE, or a new untitled document when none is given.\n"
                          "The rest of the command line is one file name: blanks belong to it and\n"
                          "double quotes are left out.\n"
                          "\n"
                          "  -h, --help  show this text and end\n"
                          "  --version   show the version and end\n"
                          "  --          take what follows as the file name, even when it starts\n"
                          "              with a dash\n")
        .arg(program);
}

QString VersionText(const QString& program, const QString& version)
{
    return program + QLatin1Char(' ') + version + QLatin1Char('\n');
}

} // namespace CommandLine
