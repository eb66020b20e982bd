/*
 * Tests the INI settings store and the atomic file writer on real files in a temporary application
 * folder. The executable also serves as its own child process. When main finds the writer or crash
 * argument, it runs runWriter or crashHoldingLock instead of the suite, so the concurrency and
 * stale-lock tests can start copies of it. Each data-driven test pairs a _data slot, which
 * declares columns and rows, with a slot that fetches them. Many tests end by listing the folder,
 * to prove no lock or temporary file is left behind.
 */
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "settings/modSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// kApp is passed to every store call, and kIniName is the file name SettingsFilePath is expected
// to give for any folder.
const QString kApp = QStringLiteral("Pyx Dudor");
const QString kIniName = QStringLiteral("Pyx_Dudor.ini");
const QLatin1String kWriterArgument("--settings-writer");
const QLatin1String kCrashArgument("--settings-crash-holding-lock");
// Two writers of 100 keys each, so the concurrency test expects exactly 200 entries in the Race
// section.
constexpr int kWriters = 2;
constexpr int kKeysPerWriter = 100;

// The exact descriptions carried by the SettingsError that GetAllSettings throws with numbers 1001
// and 1002; getAllSettings compares them verbatim.
const QString k1001 = QStringLiteral("Error in module: modSettings, at level: GetAllSettings");
const QString k1002 =
    QStringLiteral("This error is most probably due to a badly laid out INI file.\r\n"
                   "\tINI files should be in the form:\r\n\t\t[Section]\r\n\t\tkey = value");

// Child-process mode: once every writer is ready, writes its own keys name0..nameN into the
// settings file of the given folder.
int runWriter(const QString& folder, const QString& name)
{
    // The child has its own process state, so the folder given on the command line must be set
    // again here.
    AppPaths::SetApplicationFolder(folder);
    QDir dir(folder);
    // Each writer leaves a marker named ready-<name>, then polls until kWriters markers exist, so
    // all writers start saving at about the same moment and their writes overlap.
    QFile ready(dir.filePath(QStringLiteral("ready-") + name));
    if (!ready.open(QIODevice::WriteOnly))
        return 2;
    ready.close();
    QElapsedTimer waited;
    waited.start();
    while (dir.entryList({QStringLiteral("ready-*")}, QDir::Files).size() < kWriters) {
        // Exit code 3 after 10 seconds keeps a writer whose partner never started from hanging;
        // the parent requires exit code 0.
        if (waited.elapsed() > 10000)
            return 3;
        QThread::msleep(1);
    }
    // Keys are the name plus an index, e.g. W1_7 holding "7", so the parent can check each one by
    // value.
    for (int i = 0; i < kKeysPerWriter; ++i)
        modSettings::SaveSetting(kApp, QStringLiteral("Race"), name + QString::number(i), QString::number(i));
    return 0;
}

// Child-process mode: takes the settings lock and dies without releasing it, as a crash would.
int crashHoldingLock(const QString& folder)
{
    AppPaths::SetApplicationFolder(folder);
    // The lock lives beside the settings file with ".lock" appended;
    // lockLeftByCrashedCopyDoesNotBlockWrites checks for that exact name.
    QLockFile lock(modSettings::SettingsFilePath() + QStringLiteral(".lock"));
    // tryLock(0) does not wait, and exit code 2 reports that the lock was already held.
    if (!lock.tryLock(0))
        return 2;
    // std::_Exit ends the process without running destructors, so QLockFile never removes its file
    // and a stale lock stays on disk; code 0 tells the parent the lock was taken.
    std::_Exit(0);
}

QStringList filesIn(const QString& folder)
{
    // QDir::Hidden makes dot files appear too, so a hidden lock or temporary file would fail the
    // "only this file" checks.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The owner, group and other permission bits of a file, without the "current user" bits that
// depend on who runs the test.
QFileDevice::Permissions modeBits(const QString& path)
{
    // Clearing the User bits leaves only the owner, group and other bits, which the tests set
    // explicitly and compare.
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

// The settings store over a real file in a temporary application folder, and the atomic writer
// that replaces it.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsFilePath_data();
    void settingsFilePath();
    void missingFileGivesDefaultsAndFirstWriteCreatesIt();
    void handWrittenFileReads_data();
    void handWrittenFileReads();
    void valuesComeBackWhole_data();
    void valuesComeBackWhole();
    void writeKeepsTheRestOfTheFile();
    void getAllSettings_data();
    void getAllSettings();
    void deleteRecentFileEntriesKeepsOtherKeys();

    void atomicWriteRefusesReadOnlyFile();
    void atomicWriteRefusesReadOnlyFolder();
    void atomicWriteReplacesAndKeepsPermissions();
    void atomicWriteGoesThroughSymlink();
    void atomicWriteFailureLeavesOldFileWhole();

    // Both tests start copies of this executable through the child modes dispatched in main.
    void concurrentWritersKeepEveryKey();
    void lockLeftByCrashedCopyDoesNotBlockWrites();
};

void TestSettings::settingsFilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    // The rows show that the folder and file name are joined with exactly one separator, whether
    // or not the folder ends in one, even for the root.
    QTest::newRow("folder") << "/opt/Apps/Editor"
                            << "/opt/Apps/Editor/Pyx_Dudor.ini";
    QTest::newRow("folder with trailing separator") << "/opt/Apps/Editor/"
                                                    << "/opt/Apps/Editor/Pyx_Dudor.ini";
    QTest::newRow("root folder, no doubled separator") << "/"
                                                       << "/Pyx_Dudor.ini";
}

void TestSettings::settingsFilePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    AppPaths::SetApplicationFolder(folder);
    QCOMPARE(modSettings::SettingsFilePath(), path);
}

void TestSettings::missingFileGivesDefaultsAndFirstWriteCreatesIt()
{
    TempAppFolder app;
    QCOMPARE(modSettings::SettingsFilePath(), app.file(kIniName));
    // With no file present, GetSetting returns the caller's default unchanged.
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "fH", "5265"), QStringLiteral("5265"));

    // Deleting a key of a file that is not there must not create it.
    modSettings::SaveSetting(kApp, "Settings", "fH", QString());
    modSettings::DeleteRecentFileEntries();
    QVERIFY(!QFile::exists(app.file(kIniName)));

    modSettings::SaveSetting(kApp, "Settings", "fH", "6000");
    // The first save creates the file with the section header and CRLF line ends.
    QCOMPARE(TempAppFolder::read(app.file(kIniName)), QByteArray("[Settings]\r\nfH=6000\r\n"));
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "fH", "5265"), QStringLiteral("6000"));
    // Only the settings file remains: no lock file, no temporary file.
    QCOMPARE(filesIn(app.path()), QStringList{kIniName});
}

void TestSettings::handWrittenFileReads_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // One file feeds every row. It mixes LF, CRLF and a lone CR line end, padded names, a quoted
    // value, a lower-case section name and a second section differing only in case.
    const QByteArray file("\xEF\xBB\xBF; written by hand\n[settings]\nWORDWRAP=1\n  fH = 7000  \rTheme=\r\n"
                          "AutoURL=\"1\"\n[Settings]\nShowTree=1\n");
    QTest::newRow("names ignore case") << file << "Wordwrap"
                                       << "1";
    QTest::newRow("blanks trimmed, CR line end") << file << "fH"
                                                 << "7000";
    QTest::newRow("empty value is not the default") << file << "Theme"
                                                    << "";
    QTest::newRow("quotes stripped") << file << "AutoURL"
                                     << "1";
    // Only the first matching section, whatever its case, is read, so ShowTree in the later
    // [Settings] gives the default.
    QTest::newRow("later duplicate section ignored") << file << "ShowTree"
                                                     << "<default>";
}

void TestSettings::handWrittenFileReads()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QString, value);

    TempAppFolder app;
    app.write(kIniName, ini);
    // The section is asked for as "Settings" while the file's first header is "[settings]".
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", key, "<default>"), value);
}

void TestSettings::valuesComeBackWhole_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("200 characters") << QString(200, QLatin1Char('p'));
    QTest::newRow("long path") << QStringLiteral("/home/user/") + QString(300, QLatin1Char('d')) +
                                      "/file.txt";
    QTest::newRow("non-ASCII path") << QString::fromUtf8("/home/été/文件 файл.txt");
}

void TestSettings::valuesComeBackWhole()
{
    QFETCH(QString, value);

    TempAppFolder app;
    modSettings::SaveSetting(kApp, "RecentFile", "RecentFile1", value);
    QCOMPARE(modSettings::GetSetting(kApp, "RecentFile", "RecentFile1", QString()), value);
    // GetAllSettings returns each entry as a two-item list of key and value.
    QCOMPARE(modSettings::GetAllSettings(kApp, "RecentFile"), (QList<QStringList>{{"RecentFile1", value}}));
    // Stored as UTF-8 text.
    QVERIFY(TempAppFolder::read(app.file(kIniName)).contains(value.toUtf8()));
}

void TestSettings::writeKeepsTheRestOfTheFile()
{
    TempAppFolder app;
    app.write(kIniName, "; Pyx Dudor settings\n\n[Settings]\nfH=5265\n; width in twips\nfW=7000\n\n"
                        "[Fonts]\nFBold=False\n");

    // The file spells these as "[Settings]" and "fW". The expected output shows the existing line
    // updated in place with the file's spelling kept, e.g. "fW=8000".
    modSettings::SaveSetting(kApp, "settings", "FW", "8000");
    modSettings::SaveSetting(kApp, "Settings", "Wordwrap", "1");
    // A null QString removes the key, while the "" on the next line stores an empty value, giving
    // "RTS=".
    modSettings::SaveSetting(kApp, "Settings", "fH", QString());
    modSettings::SaveSetting(kApp, "MRU", "RTS", "");

    // The comments and blank lines survive. Wordwrap is appended after the section's last key, and
    // the new [MRU] section goes at the end using the file's LF line ends.
    QCOMPARE(TempAppFolder::read(app.file(kIniName)),
             QByteArray("; Pyx Dudor settings\n\n[Settings]\n; width in twips\nfW=8000\nWordwrap=1\n\n"
                        "[Fonts]\nFBold=False\n[MRU]\nRTS=\n"));
}

void TestSettings::getAllSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("error");

    QTest::newRow("recent files, value holding equals")
        << QByteArray("[RecentFile]\r\nRecentFile1=C:\\a.txt\r\nRecentFile2=C:\\b=c.txt\r\n")
        << QList<QStringList>{{"RecentFile1", "C:\\a.txt"}, {"RecentFile2", "C:\\b=c.txt"}} << 0;
    QTest::newRow("split at the first equals")
        << QByteArray("[RecentFile]\r\na=b=c\r\n") << QList<QStringList>{{"a", "b=c"}} << 0;
    QTest::newRow("entry starting with equals")
        << QByteArray("[RecentFile]\r\n=x\r\n") << QList<QStringList>{{"", "x"}} << 0;
    QTest::newRow("trimmed, comments and blank lines skipped, file order")
        << QByteArray("[recentfile]\n ; note\n z = 2 \n\nA=\n[Other]\nq=1\n")
        << QList<QStringList>{{"z", "2"}, {"A", ""}} << 0;
    // An empty ini means no file is written at all, which gives the "no settings file" case.
    QTest::newRow("no settings file") << QByteArray() << QList<QStringList>() << 1001;
    QTest::newRow("missing section") << QByteArray("[Other]\r\nRecentFile1=x\r\n") << QList<QStringList>()
                                     << 1001;
    QTest::newRow("empty section") << QByteArray("[RecentFile]\r\n; none\r\n\r\n[Other]\r\nk=v\r\n")
                                   << QList<QStringList>() << 1001;
    QTest::newRow("line without equals")
        << QByteArray("[RecentFile]\r\nRecentFile1=x\r\nbroken\r\n") << QList<QStringList>() << 1002;
    QTest::newRow("binary junk in the section")
        << QByteArray("[RecentFile]\r\n\x01\x02\xFF\xFE\r\n") << QList<QStringList>() << 1002;
}

void TestSettings::getAllSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, error);

    TempAppFolder app;
    if (!ini.isEmpty())
        app.write(kIniName, ini);
    try {
        const QList<QStringList> got = modSettings::GetAllSettings(kApp, "RecentFile");
        // Reaching this line means nothing was thrown, which is only right for rows expecting
        // error 0.
        QCOMPARE(error, 0);
        QCOMPARE(got, rows);
    } catch (const modSettings::SettingsError& e) {
        QCOMPARE(e.number, error);
        // The number picks the description: 1001 for a missing or empty section, 1002 for a line
        // the parser rejects.
        QCOMPARE(e.description, error == 1001 ? k1001 : k1002);
    }
}

void TestSettings::deleteRecentFileEntriesKeepsOtherKeys()
{
    TempAppFolder app;
    // Only the RecentFile-numbered keys of the RecentFile section go, whatever their case. Keep
    // and the same key name in [Other] stay.
    app.write(kIniName, "[RecentFile]\r\nRecentFile1=a\r\nrecentfile2=b\r\nKeep=d\r\nRecentFile3=c\r\n"
                        "[Other]\r\nRecentFile1=x\r\n");
    modSettings::DeleteRecentFileEntries();
    QCOMPARE(TempAppFolder::read(app.file(kIniName)),
             QByteArray("[RecentFile]\r\nKeep=d\r\n[Other]\r\nRecentFile1=x\r\n"));
}

void TestSettings::atomicWriteRefusesReadOnlyFile()
{
    TempAppFolder app;
    const QByteArray old("[Settings]\r\nfH=5265\r\n");
    const QString path = app.write(kIniName, old);
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));

    // WriteFile returns an error text, or an empty string on success.
    QVERIFY(!AtomicWrite::WriteFile(path, "new").isEmpty());
    // SaveSetting must also leave the read-only file's contents, mode bits and folder listing
    // unchanged.
    modSettings::SaveSetting(kApp, "Settings", "fH", "1");

    QCOMPARE(TempAppFolder::read(path), old);
    QCOMPARE(modeBits(path), readOnly);
    QCOMPARE(filesIn(app.path()), QStringList{kIniName});
}

void TestSettings::atomicWriteRefusesReadOnlyFolder()
{
    TempAppFolder app;
    const QString path = app.write("locked/doc.txt", "old");
    const QString folder = app.file("locked");
    const QFileDevice::Permissions before = QFile::permissions(folder);
    // With read and execute only, the folder can be listed but nothing new can be created in it.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const QString reason = AtomicWrite::WriteFile(path, "new");
    const QStringList left = filesIn(folder);
    // Permissions are restored before any check, so the folder is writable again even if a check
    // below fails and returns early.
    QFile::setPermissions(folder, before);

    QVERIFY(!reason.isEmpty());
    QCOMPARE(TempAppFolder::read(path), QByteArray("old"));
    QCOMPARE(left, QStringList{"doc.txt"});
}

void TestSettings::atomicWriteReplacesAndKeepsPermissions()
{
    TempAppFolder app;
    const QString path = app.write("doc.txt", "old text");
    const QFileDevice::Permissions perms =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, perms));
    // The reader is opened before the write and read after it, to show the old contents are still
    // reachable through the open handle.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QCOMPARE(AtomicWrite::WriteFile(path, "new"), QString());

    QCOMPARE(TempAppFolder::read(path), QByteArray("new"));
    QCOMPARE(modeBits(path), perms);
    // The old file was replaced, not written over: a reader that had it open still sees it whole.
    QCOMPARE(reader.readAll(), QByteArray("old text"));
    QCOMPARE(filesIn(app.path()), QStringList{"doc.txt"});
}

void TestSettings::atomicWriteGoesThroughSymlink()
{
    TempAppFolder app;
    const QString real = app.write("real/settings.ini", "old");
    const QString link = app.file(kIniName);
    // The settings name is made a symbolic link to real/settings.ini.
    QVERIFY(QFile::link(real, link));

    QCOMPARE(AtomicWrite::WriteFile(link, "new"), QString());

    // After the write, the link is still a link, the target holds the new text, and no temporary
    // file remains next to the target.
    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(TempAppFolder::read(real), QByteArray("new"));
    QCOMPARE(filesIn(app.file("real")), QStringList{"settings.ini"});
}

void TestSettings::atomicWriteFailureLeavesOldFileWhole()
{
#ifdef Q_OS_UNIX
    TempAppFolder app;
    const QByteArray old(100, 'o');
    const QString path = app.write("doc.txt", old);

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Exceeding RLIMIT_FSIZE sends SIGXFSZ, whose default action kills the process. Ignoring it
    // makes the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 4096-byte limit against a 64 KiB write makes the write stop part way.
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const QString reason = AtomicWrite::WriteFile(path, QByteArray(64 * 1024, 'n'));
    // The limit and handler are restored before any check, so an early return cannot leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!reason.isEmpty());
    QCOMPARE(TempAppFolder::read(path), old);
    QCOMPARE(filesIn(app.path()), QStringList{"doc.txt"});
#else
    QSKIP("needs a file size limit to make a write fail");
#endif
}

void TestSettings::concurrentWritersKeepEveryKey()
{
    TempAppFolder app;
    app.write(kIniName, "[Settings]\r\nfH=5265\r\n");

    QList<QProcess*> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto* process = new QProcess(this);
        // Forwarded channels let the children's output appear in the test log.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // Arguments are the writer flag, the folder and a name: W0_ and W1_ for two writers.
        process->start(QCoreApplication::applicationFilePath(),
                       {kWriterArgument, app.path(), QStringLiteral("W%1_").arg(w)});
        writers << process;
    }
    for (QProcess* process : writers) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        delete process;
    }

    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kKeysPerWriter; ++i)
            QCOMPARE(modSettings::GetSetting(kApp, "Race", QStringLiteral("W%1_%2").arg(w).arg(i), "<lost>"),
                     QString::number(i));
    // The count of 200 proves no writer's key was lost or duplicated, and the fH check proves the
    // key already in the file survived.
    QCOMPARE(modSettings::GetAllSettings(kApp, "Race").size(), kWriters * kKeysPerWriter);
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "fH", "<lost>"), QStringLiteral("5265"));
}

void TestSettings::lockLeftByCrashedCopyDoesNotBlockWrites()
{
    TempAppFolder app;
    QProcess crasher;
    crasher.start(QCoreApplication::applicationFilePath(), {kCrashArgument, app.path()});
    QVERIFY(crasher.waitForFinished(30000));
    QCOMPARE(crasher.exitCode(), 0);
    // The crashed child must have left its lock file behind for this test to mean anything.
    QVERIFY(QFile::exists(app.file(kIniName + QStringLiteral(".lock"))));

    // Saving must still succeed and be readable despite the lock file left on disk.
    modSettings::SaveSetting(kApp, "Settings", "Wordwrap", "1");
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "Wordwrap", "<lost>"), QStringLiteral("1"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Argument counts include the program name: the flag, folder and name make four, while the
    // crash mode takes only a folder.
    if (arguments.size() == 4 && arguments.at(1) == kWriterArgument)
        return runWriter(arguments.at(2), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1) == kCrashArgument)
        return crashHoldingLock(arguments.at(2));

    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
