#include "DesktopSession.h"
#include "TestApp.h"

#include <QTest>

using namespace e2e;

namespace {
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built program to its end with no display at all: an attempt to open a window would fail.
Run runWithoutDisplay(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(BuiltProgram(), arguments);
    Run run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
} // namespace

// The program's command line as a person at a terminal uses it: options answered without a window,
// and a file whose name looks like an option opened after "--".
class tst_E2eCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answeredWithoutAWindow_data();
    void answeredWithoutAWindow();
    void fileNamedLikeAnOption();
    void bigFileShowsItsWindowWhileLoading();
};

void tst_E2eCommandLine::initTestCase()
{
    QVERIFY2(QFileInfo(BuiltProgram()).isExecutable(), qPrintable(BuiltProgram() + " is not built"));
}

void tst_E2eCommandLine::answeredWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the start of what it prints on standard output
    QTest::addColumn<QString>("err"); // a part of what it prints on standard error
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: pyx-dudor [FILE]\n"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: pyx-dudor [FILE]\n"
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "pyx-dudor " PYX_VERSION "\n"
                               << "";
    QTest::newRow("unknown option") << QStringList{"--verson"} << 2 << ""
                                    << "unknown option --verson";
}

void tst_E2eCommandLine::answeredWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TempAppFolder home;
    qputenv("PYX_DUDOR_HOME", home.path().toLocal8Bit());
    const Run run = runWithoutDisplay(arguments);
    qunsetenv("PYX_DUDOR_HOME");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(out.toLocal8Bit()), run.out.constData());
    if (out.startsWith("pyx-dudor "))
        QCOMPARE(QString::fromLocal8Bit(run.out), out);
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err.toLocal8Bit()), run.err.constData());
    // Nothing of the program's own was started: no settings, no document folder.
    QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void tst_E2eCommandLine::fileNamedLikeAnOption()
{
    const QString missing = MissingDesktopTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    XDisplay display;
    const QString error = display.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    TempAppFolder home;
    home.write(QStringLiteral("docs/--version"), "two\nlines");
    DesktopProgram program(display, home.path());
    // The name as a person types it in the file's folder.
    program.setWorkingDirectory(home.file(QStringLiteral("docs")));
    QVERIFY(program.start({QStringLiteral("--"), QStringLiteral("--version")}));
    const QString main = program.waitForWindow(QRegularExpression::escape(
        QStringLiteral("Pyx Dudor [ --version ] Lines: 2 | Col: 0 | Current Line: 1")));
    QVERIFY2(!main.isEmpty(), program.output().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eCommandLine::bigFileShowsItsWindowWhileLoading()
{
    const QString missing = MissingDesktopTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    XDisplay display;
    const QString error = display.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    TempAppFolder home;
    // Big enough that reading it into the editor takes a good part of a second.
    const QByteArray line = "a line of a big log file given on the command line, with some words\n";
    QByteArray bytes;
    bytes.reserve(256 * 1024 * 1024 + line.size());
    while (bytes.size() < 256 * 1024 * 1024)
        bytes += line;
    const QString path = home.write(QStringLiteral("big.log"), bytes);
    bytes.clear();
    bytes.squeeze();
    DesktopProgram program(display, home.path());
    QVERIFY(program.start({path}));
    // The window is on the screen, with the file's name, while the text is still coming in.
    const QString loadingCaption =
        QRegularExpression::escape(QStringLiteral("Pyx Dudor [ Loading: big.log ]")) + QStringLiteral("\\s*");
    const QString loading = program.waitForWindow(loadingCaption, {}, 20000);
    QVERIFY2(!loading.isEmpty(), program.output().constData());
    QVERIFY(program.waitForCaptionMatching(loading, QStringLiteral("Pyx Dudor \\[ big\\.log \\] Lines: .*"), 60000));
}

QTEST_MAIN(tst_E2eCommandLine)
#include "tst_e2e_commandline.moc"
