/*
 * Data-driven checks of CommandLine::Parse and of the usage and version texts, run without a GUI.
 * Each row gives the words after the program name and what parsing must yield. That is the action,
 * the index of a "--" marker (-1 when there is none) and the words after that marker. parse also
 * requires the unknown field to hold the first argument exactly when the action is Unknown, and to
 * be empty otherwise.
 */
#include "app/CommandLine.h"

#include <QTest>

// Registers the enum so that QTest can use it as a column type.
Q_DECLARE_METATYPE(CommandLine::Action)

// What the program makes of the words after its name, before any window opens.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void texts();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<int>("literalAt");
    QTest::addColumn<QStringList>("literal");
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList() << A::Run << -1 << QStringList();
    QTest::newRow("a file") << QStringList{"notes.txt"} << A::Run << -1 << QStringList();
    QTest::newRow("a name in words") << QStringList{"my", "notes.txt"} << A::Run << -1 << QStringList();
    QTest::newRow("--help") << QStringList{"--help"} << A::Help << -1 << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << A::Help << -1 << QStringList();
    QTest::newRow("--version") << QStringList{"--version"} << A::Version << -1 << QStringList();
    // Version still wins when more words follow it.
    QTest::newRow("--version with more")
        << QStringList{"--version", "x"} << A::Version << -1 << QStringList();
    // literalAt is the index of the "--". Every word after it, even one that looks like an option,
    // counts as literal.
    QTest::newRow("-- --version") << QStringList{"--", "--version"} << A::Run << 0
                                  << QStringList{"--version"};
    QTest::newRow("-- -h with blanks")
        << QStringList{"--", "-h", "file"} << A::Run << 0 << QStringList{"-h", "file"};
    // A bare "--" still sets literalAt but leaves the literal list empty.
    QTest::newRow("-- alone") << QStringList{"--"} << A::Run << 0 << QStringList();
    // Only the first word is read as an option, so "--help" after a name is part of the name.
    QTest::newRow("an option later is part of the name")
        << QStringList{"notes", "--help"} << A::Run << -1 << QStringList();
    QTest::newRow("unknown --option") << QStringList{"--verbose"} << A::Unknown << -1 << QStringList();
    // Single-dash words are the toolkit's options (-style, -platform) or names.
    QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << A::Run << -1 << QStringList();
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(int, literalAt);
    QFETCH(QStringList, literal);
    const CommandLine::Parsed parsed = CommandLine::Parse(arguments);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.literalAt, literalAt);
    QCOMPARE(parsed.literal, literal);
    // Because the expected value is arguments.first(), every Unknown row must put its unknown
    // option first.
    QCOMPARE(parsed.unknown, action == CommandLine::Action::Unknown ? arguments.first() : QString());
}

void tst_CommandLine::texts()
{
    const QString usage = CommandLine::UsageText("pyx-dudor");
    QVERIFY(usage.startsWith("Usage: pyx-dudor [FILE]\n"));
    // The two trailing spaces make this check find the "--" line itself, since a plain "--" would
    // already match inside "--help".
    for (const char* option : {"--help", "--version", "--  "})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QCOMPARE(CommandLine::VersionText("pyx-dudor", "1.2.3"), QStringLiteral("pyx-dudor 1.2.3\n"));
}

// Runs with QCoreApplication only; parsing needs no windows.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
