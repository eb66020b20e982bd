/*
 * Tests that install this build, with the cmake recorded in its CMakeCache.txt, into a temporary
 * prefix and check the result: the installed files, the folder a started copy keeps its settings
 * in, F1 opening the installed help through xdg-open, and a Debian package made with cpack.
 * initTestCase runs the install once, so every test reads the same m_prefix tree. package() makes
 * the .deb on first use, unpacks it under root/ in m_packageFolder and caches its path in m_deb
 * for the later tests. External tools run through runTool, which gives a null array on any
 * failure, or runChecker, which keeps the exit code and the merged output. Some tests skip when
 * their tools are missing, while packageCheckers and manualPageDocumentsTheCommandLine fail
 * instead.
 */
#include "DesktopSession.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace e2e;

namespace {

// Hands a folder and everything in it to the user nobody.
bool GiveToNobody(const QString& folder)
{
    // The numeric user and group taken as nobody, the same number setpriv is given below.
    constexpr uid_t kNobody = 65534;
    // The folder is changed with chown and the entries with lchown, so symbolic links are changed
    // themselves rather than their targets; the call comes before "&& all" so every entry is still
    // tried after one fails, and the result is true only when all succeeded.
    bool all = ::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) == 0 && all;
    return all;
}

QString buildFolder()
{
    // The test program lies one folder below the build folder: a binary in /b/tests gives /b.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

// One entry of this build's CMake cache, or an empty string.
QString cacheValue(const QByteArray& key)
{
    // Cache lines read KEY:TYPE=VALUE; the key must be followed by a colon, and everything after
    // the first '=' is returned, so "CMAKE_COMMAND:INTERNAL=/usr/bin/cmake" gives
    // "/usr/bin/cmake". A missing key or unreadable cache gives an empty string.
    const QByteArray cache = ReadFile(buildFolder() + QStringLiteral("/CMakeCache.txt"));
    for (const QByteArray& line : cache.split('\n'))
        if (line.startsWith(key + ':'))
            return QString::fromLocal8Bit(line.mid(line.indexOf('=') + 1).trimmed());
    return QString();
}

// The cmake that configured this build, as its cache records it.
QString cmakeOfThisBuild()
{
    const QString cmake = cacheValue("CMAKE_COMMAND");
    // Without a recorded cmake, the one found on PATH is run.
    return cmake.isEmpty() ? QStringLiteral("cmake") : cmake;
}

// One key of a desktop entry's [Desktop Entry] group.
QString desktopEntryValue(const QString& path, const QString& key)
{
    // Group headers switch inGroup on and off, so only keys of [Desktop Entry] count and the first
    // one wins; the line must begin with "key=" exactly, so "Exec=pyx-dudor %f" gives "pyx-dudor
    // %f". A missing key gives an empty string.
    const QString text = QString::fromUtf8(ReadFile(path));
    bool inGroup = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

} // namespace

// The program installed with `cmake --install` into a temporary prefix: its files land where a
// Linux desktop finds them, an installed copy keeps its state per user while a copy outside an
// installation stays portable, and the installed copy opens its own help document.
class tst_Installation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installsWhereDesktopsLook_data();
    void installsWhereDesktopsLook();
    void desktopEntryOpensPlainText();
    void applicationFolderChoice_data();
    void applicationFolderChoice();
    void installedCopyOpensItsHelp();
    void debianPackage();
    void packageCheckers_data();
    void packageCheckers();
    void manualPageDocumentsTheCommandLine();
    void changelogNamesThisVersion();
    void copyrightFollowsTheComponentNotices();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    QString package();
    QString unpacked(const QString& relative);

    QTemporaryDir m_prefix;
    // QTemporaryDir removes both folders when the test object is destroyed.
    QTemporaryDir m_packageFolder; // the .deb, and its files unpacked in root/
    // Empty until package() has succeeded; then the path of the .deb it made.
    QString m_deb;
};

void tst_Installation::initTestCase()
{
    QVERIFY2(QFileInfo(BuiltProgram()).isExecutable(), qPrintable(BuiltProgram() + " is not built"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Runs `cmake --install <build> --prefix <prefix>`; merged channels put both output streams
    // into the failure message, and the install has 60 seconds.
    install.start(cmakeOfThisBuild(),
                  {QStringLiteral("--install"), buildFolder(), QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.waitForFinished(60000), qPrintable(install.errorString()));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void tst_Installation::installsWhereDesktopsLook_data()
{
    QTest::addColumn<QString>("relative");
    // When set, the installed file must equal this built file byte for byte.
    QTest::addColumn<QString>("builtCopy"); // the build folder's file it must equal, if any
    // The program itself may differ from the built one by its run-time search path.
    QTest::newRow("program") << "bin/pyx-dudor" << QString();
    QTest::newRow("help document") << "share/pyx-dudor/help.html"
                                   << buildFolder() + QStringLiteral("/help.html");
    QTest::newRow("desktop entry") << "share/applications/pyx-dudor.desktop" << QString();
    QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/pyx-dudor.svg" << QString();
    QTest::newRow("AppStream metadata") << "share/metainfo/example.pyxdudor.PyxDudor.metainfo.xml"
                                        << buildFolder() + QStringLiteral("/pyx-dudor.metainfo.xml");
    QTest::newRow("manual page") << "share/man/man1/pyx-dudor.1.gz"
                                 << buildFolder() + QStringLiteral("/pyx-dudor.1.gz");
    QTest::newRow("copyright") << "share/doc/pyx-dudor/copyright" << QString();
    QTest::newRow("changelog") << "share/doc/pyx-dudor/changelog.gz"
                               << buildFolder() + QStringLiteral("/changelog.gz");
}

void tst_Installation::installsWhereDesktopsLook()
{
    QFETCH(QString, relative);
    QFETCH(QString, builtCopy);
    const QFileInfo file(installed(relative));
    // Every installed file must exist and be non-empty; those under bin/ must also be executable.
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    if (!builtCopy.isEmpty())
        QVERIFY(ReadFile(file.filePath()) == ReadFile(builtCopy));
    if (relative.startsWith(QLatin1String("bin/")))
        QVERIFY(file.isExecutable());
}

void tst_Installation::desktopEntryOpensPlainText()
{
    const QString entry = installed(QStringLiteral("share/applications/pyx-dudor.desktop"));
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    // The desktop starts the installed program by name with one file, the form the program's
    // command line takes (every argument joined makes one path).
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("pyx-dudor %f"));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/pyx-dudor"))).isExecutable());
    // The icon is named by the installed icon file's name.
    QCOMPARE(desktopEntryValue(entry, QStringLiteral("Icon")), QStringLiteral("pyx-dudor"));
    QVERIFY(ReadFile(installed(QStringLiteral("share/icons/hicolor/scalable/apps/pyx-dudor.svg")))
                .contains("<svg"));
    // MimeType is a ';'-separated list, and text/plain must be one of its entries.
    QVERIFY(
        desktopEntryValue(entry, QStringLiteral("MimeType")).split(QLatin1Char(';')).contains("text/plain"));
}

void tst_Installation::applicationFolderChoice_data()
{
    QTest::addColumn<QString>("copy");      // "portable", "installed" or "read-only"
    QTest::addColumn<bool>("homeVariable"); // PYX_DUDOR_HOME set
    QTest::addColumn<QString>("expected");  // "beside", "per-user" or "home"
    QTest::newRow("a copy outside an installation keeps its state beside itself")
        << "portable" << false << "beside";
    QTest::newRow("an installed copy keeps it per user") << "installed" << false << "per-user";
    QTest::newRow("PYX_DUDOR_HOME wins over the installed layout") << "installed" << true << "home";
    QTest::newRow("PYX_DUDOR_HOME wins for a portable copy") << "portable" << true << "home";
    QTest::newRow("a copy in a folder it cannot write keeps it per user")
        << "read-only" << false << "per-user";
}

void tst_Installation::applicationFolderChoice()
{
    QFETCH(QString, copy);
    QFETCH(bool, homeVariable);
    QFETCH(QString, expected);
    // Root may write every folder, so the read-only copy runs as the ordinary user nobody.
    const bool asNobody = copy == QLatin1String("read-only") && ::geteuid() == 0;

    QTemporaryDir scratch;
    QString program = installed(QStringLiteral("bin/pyx-dudor"));
    // For portable and read-only rows the built binary is copied alone into scratch/portable; the
    // read-only folder keeps just read and execute for its owner.
    if (copy != QLatin1String("installed")) {
        // The built program copied on its own into a folder: no installed help document beside it.
        const QString folder = scratch.filePath(QStringLiteral("portable"));
        QVERIFY(QDir().mkpath(folder));
        program = folder + QStringLiteral("/pyx-dudor");
        QVERIFY(QFile::copy(BuiltProgram(), program));
        if (copy == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // The scratch folder must be writable again to be removed, whatever happens below.
    const auto writableAgain = qScopeGuard([&] {
        if (copy == QLatin1String("read-only"))
            QFile::setPermissions(QFileInfo(program).absolutePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QString programFolder = QFileInfo(program).absolutePath();
    const QString userData = scratch.filePath(QStringLiteral("data"));
    const QString home = scratch.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // The three candidate folders by the name a row expects; per-user is pyx-dudor under
    // XDG_DATA_HOME.
    const QMap<QString, QString> folders{
        {QStringLiteral("beside"), programFolder},
        {QStringLiteral("per-user"), userData + QStringLiteral("/pyx-dudor")},
        {QStringLiteral("home"), home}};

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display; XDG_DATA_HOME is pointed into scratch so a per-user
    // choice lands there, and an inherited PYX_DUDOR_HOME is removed so only rows that want it
    // have it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), userData);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    environment.remove(QStringLiteral("PYX_DUDOR_HOME"));
    if (homeVariable)
        environment.insert(QStringLiteral("PYX_DUDOR_HOME"), home);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(scratch.path());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (asNobody) {
        // Everything in scratch is given to nobody first, then setpriv runs the program as that
        // user and group with no supplementary groups.
        QVERIFY(GiveToNobody(scratch.path()));
        process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), program});
    } else {
        process.start(program, {});
    }
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));

    // Start-up makes the document folder in the application folder; SIGTERM then leaves the
    // settings file and the recovery copy there.
    const QString chosen = folders.value(expected);
    // Up to 20 seconds for the document folder Res_ to appear in the expected folder.
    QVERIFY2(WaitUntil([&] { return QFileInfo(chosen + QStringLiteral("/Res_")).isDir(); }, 20000),
             qPrintable(chosen + " got no Res_ folder"));
    process.terminate();
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    // After SIGTERM the settings hold BadUnload=1 and the recovery copy exists in the chosen
    // folder, while neither of the other two folders got a settings file.
    QVERIFY(ReadFile(chosen + QStringLiteral("/Pyx_Dudor.ini")).contains("BadUnload=1"));
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral("/Res_/bu_.tmp")));
    for (auto it = folders.begin(); it != folders.end(); ++it)
        if (it.key() != expected)
            QVERIFY2(!QFileInfo::exists(it.value() + QStringLiteral("/Pyx_Dudor.ini")),
                     qPrintable(it.value()));
}

void tst_Installation::installedCopyOpensItsHelp()
{
    const QString missing = MissingDesktopTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    XDisplay display;
    // start returns an error message, or an empty string once the display runs.
    const QString error = display.start(1024, 768);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The desktop's opener, standing in for the browser: it notes what it was asked to open.
    QTemporaryDir scratch;
    const QString opened = scratch.filePath(QStringLiteral("opened.txt"));
    const QString opener = scratch.filePath(QStringLiteral("bin/xdg-open"));
    QDir().mkpath(scratch.filePath(QStringLiteral("bin")));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // A shell script that appends each of its arguments on its own line to opened.txt; its bin
    // folder is put first on PATH below, so the program finds it as xdg-open.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.toLocal8Bit() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

    DesktopProgram program(display, QString(), installed(QStringLiteral("bin/pyx-dudor")));
    const QString path =
        scratch.filePath(QStringLiteral("bin")) + QLatin1Char(':') + qEnvironmentVariable("PATH");
    QVERIFY(
        program.start({}, {{QStringLiteral("PATH"), path}, {QStringLiteral("PYX_DUDOR_HOME"), QString()}}));
    const QString main = program.waitForWindow(QStringLiteral("Pyx Dudor.*"));
    QVERIFY2(!main.isEmpty(), program.output().constData());

    program.key(main, QStringLiteral("F1"));
    const QString help =
        QUrl::fromLocalFile(installed(QStringLiteral("share/pyx-dudor/help.html"))).toString();
    // F1 must pass the file URL of the help document under the prefix, not the build folder's
    // copy, followed by the script's newline.
    QVERIFY2(WaitForFile(opened, help.toUtf8() + '\n'), ReadFile(opened).constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

namespace {
// Runs a tool to its end; its standard output, or a null array when it failed.
QByteArray runTool(const QString& tool, const QStringList& arguments, const QString& folder = QString(),
                   int timeoutMs = 120000)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(tool, arguments);
    // A timeout, a crash or a non-zero exit logs standard error and returns a null array.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return QByteArray();
    }
    const QByteArray out = process.readAllStandardOutput();
    // A successful run with no output still returns a non-null empty array, so isNull tells
    // success from failure.
    return out.isNull() ? QByteArray("") : out;
}
} // namespace

// The .deb that `cpack -G DEB` makes of this build, made once and unpacked beside it; an empty
// string when it could not be made.
QString tst_Installation::package()
{
    // Made once; later calls return the cached path.
    if (!m_deb.isEmpty())
        return m_deb;
    // The cpack beside this build's cmake is preferred, otherwise the one on PATH.
    const QString cpack = QFileInfo(cmakeOfThisBuild()).absolutePath() + QStringLiteral("/cpack");
    // Runs in the build folder with ten minutes allowed; -B puts the .deb in m_packageFolder.
    if (runTool(QFileInfo(cpack).isExecutable() ? cpack : QStringLiteral("cpack"),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_packageFolder.path()},
                buildFolder(), 600000)
            .isNull())
        return QString();
    const QStringList debs =
        QDir(m_packageFolder.path()).entryList({QStringLiteral("pyx-dudor_*.deb")}, QDir::Files);
    // Zero or several matching packages count as failure.
    if (debs.size() != 1)
        return QString();
    const QString deb = m_packageFolder.filePath(debs.first());
    // dpkg-deb -x unpacks the package contents into root/, read later through unpacked().
    if (runTool(QStringLiteral("dpkg-deb"),
                {QStringLiteral("-x"), deb, m_packageFolder.filePath(QStringLiteral("root"))})
            .isNull())
        return QString();
    // Set only after every step worked, so a failed attempt is tried again on the next call.
    m_deb = deb;
    return m_deb;
}

QString tst_Installation::unpacked(const QString& relative)
{
    return m_packageFolder.filePath(QStringLiteral("root/") + relative);
}

void tst_Installation::debianPackage()
{
    for (const char* tool : {"cpack", "dpkg-deb"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 not installed").arg(QLatin1String(tool))));
    const QString deb = package();
    QVERIFY2(!deb.isEmpty(), "cpack -G DEB made no single pyx-dudor package");
    // The file name must begin with pyx-dudor_, this build's version and an underscore.
    QVERIFY2(QFileInfo(deb).fileName().startsWith(QStringLiteral("pyx-dudor_" PYX_VERSION "_")),
             qPrintable(deb));

    // Debian's own Qt 6 packages are what it needs, and QScintilla's where the program links the
    // system's library rather than the one built with it.
    const QString depends = QString::fromUtf8(
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}));
    for (const char* package : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libqt6printsupport6"})
        QVERIFY2(depends.contains(QLatin1String(package)), qPrintable(depends));
    // The QScintilla package must be a dependency exactly when ldd shows the built program linked
    // to the system's libqscintilla2_qt6.
    const bool systemComponent =
        runTool(QStringLiteral("ldd"), {buildFolder() + QStringLiteral("/pyx-dudor")})
            .contains("libqscintilla2_qt6");
    QCOMPARE(depends.contains(QLatin1String("libqscintilla2-qt6")), systemComponent);

    // The installed layout under /usr, nothing else.
    const QString listing =
        QString::fromUtf8(runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}));
    for (const char* path : {"./usr/bin/pyx-dudor", "./usr/share/pyx-dudor/help.html",
                             "./usr/share/applications/pyx-dudor.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/pyx-dudor.svg",
                             "./usr/share/metainfo/example.pyxdudor.PyxDudor.metainfo.xml",
                             "./usr/share/man/man1/pyx-dudor.1.gz", "./usr/share/doc/pyx-dudor/copyright",
                             "./usr/share/doc/pyx-dudor/changelog.gz"})
        QVERIFY2(listing.contains(QLatin1String(path)), path);
    // dpkg-deb -c prints tar-style lines ending in the path; the last space-separated field of
    // each must begin with ./usr/.
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.section(QLatin1Char(' '), -1).startsWith(QLatin1String("./usr/")), qPrintable(line));

    // Unpacked as it would be installed, the desktop entry's command starts the program with a file.
    const QString bin = unpacked(QStringLiteral("usr/bin"));
    // The unpacked binary must print exactly "pyx-dudor <version>\n" for --version.
    QCOMPARE(runTool(bin + QStringLiteral("/pyx-dudor"), {QStringLiteral("--version")}),
             QByteArray("pyx-dudor " PYX_VERSION "\n"));
    const QString missing = MissingDesktopTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString exec = desktopEntryValue(
        unpacked(QStringLiteral("usr/share/applications/pyx-dudor.desktop")), QStringLiteral("Exec"));
    // The Exec value is split on spaces: the second word must be %f, and the first, the program
    // name, is joined to the unpacked bin folder to start it.
    const QStringList command = exec.split(QLatin1Char(' '));
    QCOMPARE(command.value(1), QStringLiteral("%f"));
    XDisplay display;
    const QString error = display.start(1024, 768);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTemporaryDir home;
    const QString document = home.filePath(QStringLiteral("note.txt"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("from the desktop\n");
    file.close();
    DesktopProgram program(display, home.path(), bin + QLatin1Char('/') + command.first());
    QVERIFY(program.start({document}));
    const QString main = program.waitForWindow(QRegularExpression::escape(
        QStringLiteral("Pyx Dudor [ note.txt ] Lines: 2 | Col: 0 | Current Line: 1")));
    QVERIFY2(!main.isEmpty(), program.output().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

namespace {
struct Outcome
{
    // Set only when the tool finished normally within the time limit.
    int exitCode = -1; // -1 when the tool did not start, crashed or timed out
    QString output;    // its standard output and error
};

Outcome runChecker(const QString& tool, const QStringList& arguments,
                   const QMap<QString, QString>& environment = {}, int timeoutMs = 600000)
{
    Outcome outcome;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        outcome.exitCode = process.exitCode();
    // Read in every case, so a failing check can show what the tool printed.
    outcome.output = QString::fromUtf8(process.readAll());
    return outcome;
}

QByteArray gunzip(const QString& path)
{
    // gzip -dc writes the decompressed file to standard output; a null array when gzip failed.
    return runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
}

// The section of a rendered manual page under the heading `name`, up to the next heading.
QString manSection(const QString& page, const QString& name)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    QStringList section;
    bool in = false;
    for (const QString& line : lines) {
        // A heading is a non-empty line starting with a non-space; every indented or empty line
        // after the matching heading is collected until the next heading. An absent heading gives
        // an empty string.
        const bool heading = !line.isEmpty() && !line.at(0).isSpace();
        if (heading)
            in = line.trimmed() == name;
        else if (in)
            section << line;
    }
    return section.join(QLatin1Char('\n'));
}

// The paragraphs of a machine-readable copyright file, each as its fields (continuation lines
// joined with newlines).
QList<QMap<QString, QString>> copyrightParagraphs(const QString& text)
{
    QList<QMap<QString, QString>> paragraphs;
    QMap<QString, QString> current;
    QString field;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A blank line ends the current paragraph.
        if (line.trimmed().isEmpty()) {
            if (!current.isEmpty())
                paragraphs << current;
            current.clear();
        } else if (line.at(0).isSpace()) {
            current[field] += QLatin1Char('\n') + line.trimmed();
        } else {
            // Otherwise the line starts a field: the name before the first ':', the trimmed rest
            // as its value.
            field = line.section(QLatin1Char(':'), 0, 0);
            current[field] = line.section(QLatin1Char(':'), 1).trimmed();
        }
    }
    if (!current.isEmpty())
        paragraphs << current;
    return paragraphs;
}

// A pattern of a Files field: '*' stands for any characters, '/' included, and '?' for one.
bool filesPatternMatches(const QString& pattern, const QString& path)
{
    QString expression;
    for (const QChar c : pattern)
        expression += c == QLatin1Char('*')   ? QStringLiteral(".*")
                      : c == QLatin1Char('?') ? QStringLiteral(".")
                                              : QRegularExpression::escape(QString(c));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(path).hasMatch();
}
} // namespace

// The checkers a Debian package must pass: Debian's own package checker on the .deb (any error or
// warning fails; informational tags may stay), and the validators of the AppStream metadata and
// the desktop entry in it.
void tst_Installation::packageCheckers_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // "{deb}" is the package, "{root}" its unpacked files
    QTest::addColumn<QString>("failing");       // a line of output that fails the package, if any
    // Lines starting "E: " or "W: " mark errors and warnings; "." for desktop-file-validate fails
    // on any output at all.
    QTest::newRow("lintian") << "lintian"
                             << QStringList{QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                            QStringLiteral("{deb}")}
                             << "^[EW]: ";
    QTest::newRow("appstreamcli") << "appstreamcli"
                                  << QStringList{QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                                 QStringLiteral("--no-net"),
                                                 QStringLiteral("{root}/usr/share/metainfo/"
                                                                "example.pyxdudor.PyxDudor.metainfo.xml")}
                                  << "^[EW]: ";
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate"
        << QStringList{QStringLiteral("{root}/usr/share/applications/pyx-dudor.desktop")} << ".";
}

void tst_Installation::packageCheckers()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, failing);
    // scripts/deps.sh installs every one of them: a missing checker must not pass a broken package.
    for (const QString& needed : {QStringLiteral("cpack"), QStringLiteral("dpkg-deb"), tool})
        QVERIFY2(!QStandardPaths::findExecutable(needed).isEmpty(),
                 qPrintable(needed + " is not installed (scripts/deps.sh installs it)"));
    const QString deb = package();
    QVERIFY2(!deb.isEmpty(), "cpack -G DEB made no single pyx-dudor package");
    // Placeholders become the real .deb path and the unpacked root folder.
    arguments.replaceInStrings(QStringLiteral("{deb}"), deb);
    arguments.replaceInStrings(QStringLiteral("{root}"), m_packageFolder.filePath(QStringLiteral("root")));

    const Outcome outcome = runChecker(tool, arguments);
    // MultilineOption lets "^" match at the start of every output line; a non-zero exit fails too.
    const QRegularExpression failure(failing, QRegularExpression::MultilineOption);
    QVERIFY2(
        outcome.exitCode == 0 && !failure.match(outcome.output).hasMatch(),
        qPrintable(
            QStringLiteral("%1 (exit code %2):\n%3").arg(tool).arg(outcome.exitCode).arg(outcome.output)));
}

// The manual page names every option that --help lists, and every exit status the program gives.
void tst_Installation::manualPageDocumentsTheCommandLine()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty(),
             "man is not installed (scripts/deps.sh installs it)");
    // A width of 200 keeps option lines from wrapping, the C.UTF-8 locale fixes the rendering, and
    // cat as pager writes the page straight to the output.
    const Outcome rendered =
        runChecker(QStringLiteral("man"),
                   {QStringLiteral("-l"), installed(QStringLiteral("share/man/man1/pyx-dudor.1.gz"))},
                   {{QStringLiteral("MANWIDTH"), QStringLiteral("200")},
                    {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                    {QStringLiteral("MAN_KEEP_FORMATTING"), QString()},
                    {QStringLiteral("MANPAGER"), QStringLiteral("cat")}});
    QCOMPARE(rendered.exitCode, 0);
    QString page = rendered.output;
    // Removes each character followed by a backspace, keeping the one after it: "O\bO" becomes
    // "O".
    page.remove(QRegularExpression(QStringLiteral(".\b"))); // overstriking for bold and underline
    // Hyphen, non-breaking hyphen and minus sign become ASCII '-', so option names compare with
    // the --help text.
    for (const QChar dash : {QChar(0x2010), QChar(0x2011), QChar(0x2212)})
        page.replace(dash, QLatin1Char('-'));
    const QString options = manSection(page, QStringLiteral("OPTIONS"));
    QVERIFY2(!options.isEmpty(), qPrintable(page));

    const QString program = installed(QStringLiteral("bin/pyx-dudor"));
    const Outcome help = runChecker(program, {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QStringList listed;
    for (const QString& line : help.output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("  -")))
            continue;
        // The names column ends at the first run of two or more spaces: "  -v, --version
        // Shows..." gives "-v" and "--version".
        const QString names = line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}"))).first();
        listed << names.split(QStringLiteral(", "));
    }
    QVERIFY2(listed.contains(QStringLiteral("--version")), qPrintable(help.output));
    for (const QString& option : listed)
        QVERIFY2(QRegularExpression(QStringLiteral("(^|[\\s,])") + QRegularExpression::escape(option) +
                                        QStringLiteral("($|[\\s,])"),
                                    QRegularExpression::MultilineOption)
                     .match(options)
                     .hasMatch(),
                 qPrintable(option + " is not in OPTIONS:\n" + options));

    const QString statuses = manSection(page, QStringLiteral("EXIT STATUS"));
    // One run that succeeds and one with an unknown option; each exit code must be listed in EXIT
    // STATUS as an indented number followed by whitespace.
    const QStringList runs[] = {{QStringLiteral("--version")}, {QStringLiteral("--no-such-option")}};
    for (const QStringList& arguments : runs) {
        const Outcome run = runChecker(program, arguments);
        // A negative code means the program did not end normally, which fails before the section
        // is searched.
        QVERIFY(run.exitCode >= 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\s+%1\\s").arg(run.exitCode),
                                    QRegularExpression::MultilineOption)
                     .match(statuses)
                     .hasMatch(),
                 qPrintable(QStringLiteral("exit status %1 of %2 is not in EXIT STATUS:\n%3")
                                .arg(run.exitCode)
                                .arg(arguments.join(QLatin1Char(' ')), statuses)));
    }
}

// The newest entry of the changelog is the version being packaged.
void tst_Installation::changelogNamesThisVersion()
{
    const QByteArray changelog = gunzip(installed(QStringLiteral("share/doc/pyx-dudor/changelog.gz")));
    // The first changelog line must name the package and this build's version in parentheses.
    QVERIFY2(changelog.startsWith("pyx-dudor (" PYX_VERSION ") "), changelog.left(200).constData());
}

// Every file of the editing component kept in component/vendor/qscintilla/ comes under the licence its own
// notice names in the package's copyright file (the last paragraph whose Files match it decides),
// and every licence named there has its text.
void tst_Installation::copyrightFollowsTheComponentNotices()
{
    // The source folder as the build's cache records it.
    const QString source = cacheValue("PyxDudor_SOURCE_DIR");
    QVERIFY2(QFileInfo(source + QStringLiteral("/component/vendor/qscintilla")).isDir(), qPrintable(source));
    const QString copyright =
        QString::fromUtf8(ReadFile(installed(QStringLiteral("share/doc/pyx-dudor/copyright"))));
    const QList<QMap<QString, QString>> paragraphs = copyrightParagraphs(copyright);
    QVERIFY(!paragraphs.isEmpty());
    QCOMPARE(paragraphs.first().value(QStringLiteral("Format")),
             QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));

    // A licence has its text when its License field has continuation lines; the name is the
    // field's first line.
    QSet<QString> withText;
    for (const auto& paragraph : paragraphs) {
        const QString license = paragraph.value(QStringLiteral("License"));
        if (license.contains(QLatin1Char('\n')))
            withText << license.section(QLatin1Char('\n'), 0, 0);
    }
    QStringList problems;
    for (const auto& paragraph : paragraphs) {
        // Each paragraph with Files must name a licence whose text appears in some paragraph.
        const QString name = paragraph.value(QStringLiteral("License")).section(QLatin1Char('\n'), 0, 0);
        if (paragraph.contains(QStringLiteral("Files")) && !withText.contains(name))
            problems << QStringLiteral("no text for the licence %1").arg(name);
    }

    const QString folder = source + QStringLiteral("/component/vendor/qscintilla/");
    int checked = 0;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the first 2500 bytes are read as the notice; public domain is tested first, then
        // GPL version 3, then a mention of License.txt. Files matching none are skipped and not
        // counted.
        const QString notice = QString::fromUtf8(ReadFile(path).left(2500));
        QString expected;
        if (notice.contains(QLatin1String("public domain"), Qt::CaseInsensitive))
            expected = QStringLiteral("public-domain");
        else if (notice.contains(QLatin1String("GNU General Public License")) &&
                 notice.contains(QLatin1String("version 3")))
            expected = QStringLiteral("GPL-3");
        else if (notice.contains(QLatin1String("License.txt")))
            expected = QStringLiteral("Scintilla");
        else
            continue;
        const QString relative = QStringLiteral("component/vendor/qscintilla/") + path.mid(folder.size());
        QString license;
        // Every pattern of every paragraph is tried in order, and a later match overwrites an
        // earlier one, so the last matching paragraph decides; no match leaves the licence empty,
        // which is reported.
        for (const auto& paragraph : paragraphs)
            for (const QString& pattern :
                 paragraph.value(QStringLiteral("Files"))
                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (filesPatternMatches(pattern, relative))
                    license = paragraph.value(QStringLiteral("License")).section(QLatin1Char('\n'), 0, 0);
        if (license != expected)
            problems << QStringLiteral("%1: its notice says %2, the copyright file %3")
                            .arg(relative, expected, license);
        ++checked;
    }
    // At least one file must have been checked, so an empty or moved folder cannot pass.
    QVERIFY2(checked > 0, qPrintable(folder));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_Installation)
#include "tst_installation.moc"
