/*
 * Tests the document-file helpers of modMain: splitting paths into names and extensions, naming
 * untitled documents, telling ordinary files and folders apart on disk, and copying a document to
 * its backup and comparing the two. Qt Test calls init before each test function and each data
 * row, and cleanup after, so every run works in a fresh temporary application folder whose
 * document folder already exists. Data-driven tests pair a _data function that builds rows with a
 * function that fetches them. A backup lands in the document folder under the file's whole name
 * plus ".pyxn", so documents that share a name share one backup, and BackupDocument records the
 * source path in the last-opened setting, read back through lastOpenedSetting.
 */
#include "TestApp.h"

#include "documents/DocumentFiles.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace modMain;

// Path functions, untitled names, file-system tests and backup copies of documents.
class TestDocumentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void getFileName_data();
    void getFileName();
    void getExtension_data();
    void getExtension();
    void isUntitledPath_data();
    void isUntitledPath();
    void newUntitledPath_data();
    void newUntitledPath();
    void newUntitledPathUsesNowInDocumentFolder();

    void fileExists_data();
    void fileExists();
    void fileExistsOfBlankPathIgnoresDisk();
    void folderExists_data();
    void folderExists();

    void backupPathFor_data();
    void backupPathFor();
    void backupDocumentCopiesBytesAndRecordsPath();
    void backupOfDocumentLargerThanOneCopyPiece();
    void backupDocumentReplacesLongerCopy();
    void backupDocumentHandlesWaitingEvents();
    void sameFileNameSharesOneBackupLaterWins();
    void backupDocumentFailure_data();
    void backupDocumentFailure();

    void backupDiffers_data();
    void backupDiffers();
    void backupDiffersAfterBackupAndEdit();
    void sameLengthEditIsADifference();

private:
    // Writes the bytes under the temporary folder, making any subfolders in the name, and returns
    // the full path; writing the same name again replaces the file, which the edit tests rely on.
    QString document(const QString& name, const QByteArray& bytes) const { return m_app->write(name, bytes); }
    QString lastOpenedSetting() const
    {
        // Reads the LOF value of the MRU section under the application title; BackupDocument sets
        // it to the source path, even when the copy fails.
        return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"),
                                       QStringLiteral("LOF"));
    }

    std::unique_ptr<TempAppFolder> m_app;
};

void TestDocumentFiles::init()
{
    // The document folder must exist before a backup is made; tests that write "Res_/..." through
    // the folder object and compare it with InDocumentFolder show that the document folder is Res_
    // inside this temporary folder.
    m_app = std::make_unique<TempAppFolder>();
    QVERIFY(QDir().mkpath(AppPaths::DocumentFolder()));
}

void TestDocumentFiles::cleanup()
{
    // Releases the folder object after each test function, so no row sees the files of an earlier
    // one.
    m_app.reset();
}

void TestDocumentFiles::getFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The name is whatever follows the last separator: a path ending in a separator gives an empty
    // name, and dots in folder names play no part.
    QTest::newRow("full path") << "/docs/dudor.txt"
                               << "dudor.txt";
    QTest::newRow("bare name") << "dudor.txt"
                               << "dudor.txt";
    QTest::newRow("trailing separator") << "/docs/"
                                        << "";
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("dots in folder") << "/a.b/c"
                                    << "c";
    QTest::newRow("doubled separator") << "/docs//notes"
                                       << "notes";
#ifdef Q_OS_WIN
    // On Windows both backslash and slash count as separators, even mixed in one path.
    QTest::newRow("backslashes") << "C:\\Docs\\dudor.txt"
                                 << "dudor.txt";
    QTest::newRow("mixed separators") << "C:\\Docs/sub\\x.txt"
                                      << "x.txt";
#else
    // "\" is an ordinary character in a file name here.
    QTest::newRow("backslash is not a separator") << "/docs/a\\b.txt"
                                                  << "a\\b.txt";
#endif
}

void TestDocumentFiles::getFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetFileName(path), expected);
}

void TestDocumentFiles::getExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    // The extension is the text after the last dot; with no dot the whole name comes back, so
    // "notes" gives "notes", while "notes." gives an empty string and ".profile" gives "profile".
    QTest::newRow("no dot") << "notes"
                            << "notes";
    QTest::newRow("one dot") << "dudor.txt"
                             << "txt";
    QTest::newRow("several dots") << "a.b.c"
                                  << "c";
    QTest::newRow("double extension") << "archive.tar.gz"
                                      << "gz";
    QTest::newRow("trailing dot") << "notes."
                                  << "";
    QTest::newRow("leading dot") << ".profile"
                                 << "profile";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDocumentFiles::getExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(GetExtension(fileName), expected);
}

void TestDocumentFiles::isUntitledPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    // A path is untitled when "untitled_" appears anywhere in it, in any letter case and even in a
    // folder name; "untitled.txt" without the underscore does not count.
    QTest::newRow("upper case in document folder") << "/app/Res_/UNTITLED_051226-010214.pyxn" << true;
    QTest::newRow("mixed case") << "/app/Res_/Untitled_x.txt" << true;
    QTest::newRow("in a folder name") << "/home/untitled_drafts/notes.txt" << true;
    QTest::newRow("without underscore") << "/docs/untitled.txt" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDocumentFiles::isUntitledPath()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(IsUntitledPath(path), expected);
}

void TestDocumentFiles::newUntitledPath_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("name");
    // The stamp is day, month, two-digit year, a hyphen, then hours, minutes and seconds on the
    // 24-hour clock: 5 December 2026 at 01:02:14 gives "051226-010214".
    QTest::newRow("early morning") << QDateTime(QDate(2026, 12, 5), QTime(1, 2, 14))
                                   << "untitled_051226-010214.pyxn";
    QTest::newRow("afternoon is 24-hour")
        << QDateTime(QDate(2026, 12, 5), QTime(13, 2, 14)) << "untitled_051226-130214.pyxn";
    QTest::newRow("midnight") << QDateTime(QDate(2031, 1, 9), QTime(0, 0, 0))
                              << "untitled_090131-000000.pyxn";
    // The stamp stops at seconds: two names made within one second are the same name.
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2026, 12, 5), QTime(1, 2, 14, 999)) << "untitled_051226-010214.pyxn";
}

void TestDocumentFiles::newUntitledPath()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, name);
    const QString path = NewUntitledPath(when);
    // The name must sit in the document folder and must itself be recognised as untitled, so a
    // document made this way is always treated as one.
    QCOMPARE(path, AppPaths::DocumentFolder() + "/" + name);
    QVERIFY(IsUntitledPath(path));
}

void TestDocumentFiles::newUntitledPathUsesNowInDocumentFolder()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString path = NewUntitledPath();
    const QDateTime after = QDateTime::currentDateTime();
    // The clock can pass a second boundary between the reads, so the name may carry the stamp from
    // before or after the call; checking against one stamp only would fail now and then.
    QVERIFY2(path == NewUntitledPath(before) || path == NewUntitledPath(after), qPrintable(path));
}

void TestDocumentFiles::fileExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("expected");
    // Only ordinary files count: folders, paths ending in a separator, pipes and dangling links
    // all give false, while a link to a file gives true.
    QTest::newRow("ordinary file") << "files/doc.txt" << true;
    QTest::newRow("empty file") << "files/empty.log" << true;
    QTest::newRow("missing file") << "files/nothing.txt" << false;
    QTest::newRow("missing folder") << "nowhere/doc.txt" << false;
    QTest::newRow("folder") << "files" << false;
    QTest::newRow("folder with separator") << "files/" << false;
    QTest::newRow("file with trailing separator") << "files/doc.txt/" << false;
#ifdef Q_OS_WIN
    QTest::newRow("hidden file") << "files/.hidden.txt" << false;
    QTest::newRow("wildcard skips hidden files") << "hiddenonly/*" << false;
#else
    // A leading dot hides nothing from a program on Linux.
    QTest::newRow("dot file") << "files/.hidden.txt" << true;
    QTest::newRow("wildcard finds dot files") << "hiddenonly/*" << true;
#endif
    // "*" and "?" match names of files in the folder: "do?.txt" matches doc.txt with one character
    // for "?", "doc?.txt" needs a further character and finds none, and "d*t" spans the dot.
    QTest::newRow("star matches") << "files/*.txt" << true;
    QTest::newRow("star matches nothing") << "files/*.md" << false;
    QTest::newRow("star alone") << "files/*" << true;
    QTest::newRow("question mark matches one") << "files/do?.txt" << true;
    QTest::newRow("question mark needs a character") << "files/doc?.txt" << false;
    QTest::newRow("star spans dots") << "files/d*t" << true;
    // Brackets are plain characters, not a class: "[x].txt" matches the file of that exact name,
    // and "[d]*" matches nothing.
    QTest::newRow("brackets are literal") << "files/[x].txt" << true;
    QTest::newRow("brackets are no class") << "files/[d]*" << false;
    QTest::newRow("wildcard skips folders") << "foldersonly/*" << false;
    QTest::newRow("wildcard in missing folder") << "nowhere/*" << false;
#ifdef Q_OS_UNIX
    QTest::newRow("pipe is no ordinary file") << "special/pipe" << false;
    QTest::newRow("wildcard skips pipes") << "special/*" << false;
    QTest::newRow("link to a file") << "links/to-doc" << true;
    QTest::newRow("dangling link") << "links/dangling" << false;
#endif
}

void TestDocumentFiles::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, expected);
    // The same set of files is made for each row, since init gives each row an empty folder.
    document("files/doc.txt", "text");
    document("files/empty.log", "");
    document("files/.hidden.txt", "secret");
    document("files/[x].txt", "brackets");
    document("hiddenonly/.secret", "secret");
    QVERIFY(QDir().mkpath(m_app->file("foldersonly/inner")));
#ifdef Q_OS_UNIX
    QVERIFY(QDir().mkpath(m_app->file("special")));
    // Makes a named pipe readable and writable by the owner only; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(m_app->file("special/pipe")).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(m_app->file("links")));
    QVERIFY(QFile::link(m_app->file("files/doc.txt"), m_app->file("links/to-doc")));
    // files/gone.txt is never written, so this link points at nothing.
    QVERIFY(QFile::link(m_app->file("files/gone.txt"), m_app->file("links/dangling")));
#endif
    // Rows give paths relative to the temporary folder, joined here with "/".
    QCOMPARE(FileExists(m_app->path() + "/" + relative), expected);
}

void TestDocumentFiles::fileExistsOfBlankPathIgnoresDisk()
{
    // Files named "" cannot exist, but files named by blanks can: a blank path must still be
    // false, so the answer cannot come from the disk.
    const QString saved = QDir::currentPath();
    // Working in the temporary folder lets " " as a relative path name a real file, so a false
    // from FileExists cannot come from the disk.
    QVERIFY(QDir::setCurrent(m_app->path()));
    document(" ", "one blank");
    document("   ", "three blanks");
    // Proves the blank-named file is really there before FileExists is asked about it.
    QVERIFY(QFileInfo(" ").isFile());
    const bool single = FileExists(" ");
    const bool triple = FileExists("   ");
    const bool empty = FileExists("");
    // The current folder is restored before any check, so a failing check cannot leave it changed
    // for later tests.
    QVERIFY(QDir::setCurrent(saved));
    QVERIFY(!single);
    QVERIFY(!triple);
    QVERIFY(!empty);
    // Empty and all-blank strings are blank; text with blanks around it is not.
    QVERIFY(IsBlank(""));
    QVERIFY(IsBlank("   "));
    QVERIFY(!IsBlank("  a  "));
}

void TestDocumentFiles::folderExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("expected");
    // A trailing separator still names the folder, a link to a folder counts, and a path through a
    // file gives false.
    QTest::newRow("folder with a file") << "full" << true;
    QTest::newRow("empty folder") << "empty" << true;
    QTest::newRow("trailing separator") << "full/" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("file") << "full/doc.txt" << false;
    QTest::newRow("inside a file") << "full/doc.txt/sub" << false;
#ifdef Q_OS_UNIX
    QTest::newRow("link to a folder") << "linked" << true;
#endif
}

void TestDocumentFiles::folderExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, expected);
    document("full/doc.txt", "text");
    QVERIFY(QDir().mkpath(m_app->file("empty")));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(m_app->file("full"), m_app->file("linked")));
#endif
    QCOMPARE(FolderExists(m_app->path() + "/" + relative), expected);
}

void TestDocumentFiles::backupPathFor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The backup name is the whole file name plus ".pyxn", even when it already ends in ".pyxn",
    // so "/docs/x.pyxn" gives "x.pyxn.pyxn"; the source folder plays no part.
    QTest::newRow("text file") << "/docs/dudor.txt"
                               << "dudor.txt.pyxn";
    QTest::newRow("already .pyxn") << "/docs/x.pyxn"
                                   << "x.pyxn.pyxn";
    QTest::newRow("no extension") << "/docs/notes"
                                  << "notes.pyxn";
    QTest::newRow("untitled document") << "/app/Res_/untitled_051226-010214.pyxn"
                                       << "untitled_051226-010214.pyxn.pyxn";
}

void TestDocumentFiles::backupPathFor()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(BackupPathFor(path), AppPaths::DocumentFolder() + "/" + name);
}

void TestDocumentFiles::backupDocumentCopiesBytesAndRecordsPath()
{
    // Bytes that a text-mode copy or a decode/encode round trip would change.
    const QByteArray awkward("line one\r\nline two\nthree\rNUL\0here \xff\xfe bad \xc3 utf8 no end", 48);
    // The explicit length keeps the NUL and the bytes after it, which a constructor reading up to
    // a NUL would drop.
    QCOMPARE(awkward.size(), 48);
    const QString path = document("docs/dudor.txt", awkward);
    QString backup;
    QVERIFY(BackupDocument(path, &backup));
    QCOMPARE(backup, AppPaths::DocumentFolder() + "/dudor.txt.pyxn");
    // The backup must hold the same bytes, line ends and invalid UTF-8 included, and the source
    // must stay unchanged.
    QCOMPARE(TempAppFolder::read(backup), awkward);
    QCOMPARE(TempAppFolder::read(path), awkward);
    QCOMPARE(lastOpenedSetting(), path);
}

void TestDocumentFiles::backupOfDocumentLargerThanOneCopyPiece()
{
    // 9 MB of numbered lines: a copy that stops after its first piece, or repeats one, shows.
    QByteArray big;
    big.reserve(9 * 1024 * 1024 + 64);
    // Numbered lines make every line different, so a dropped or repeated block changes the bytes
    // and not only the length.
    for (int i = 0; big.size() < 9 * 1024 * 1024; ++i)
        big += "line " + QByteArray::number(i) + "\r\n";
    const QString path = document("docs/big.txt", big);
    QString backup;
    QVERIFY(BackupDocument(path, &backup));
    QVERIFY(TempAppFolder::read(backup) == big);
}

void TestDocumentFiles::backupDocumentReplacesLongerCopy()
{
    const QString stale = AppPaths::InDocumentFolder("notes.pyxn");
    // A 1000-byte stale copy already sits at the backup path; reading back exactly "short" shows
    // the backup replaces the whole file instead of writing over its first bytes.
    QVERIFY(!m_app->write("Res_/notes.pyxn", QByteArray(1000, 'z')).isEmpty());
    const QString path = document("docs/notes", "short");
    QString backup;
    QVERIFY(BackupDocument(path, &backup));
    QCOMPARE(backup, stale);
    QCOMPARE(TempAppFolder::read(stale), QByteArray("short"));
}

void TestDocumentFiles::backupDocumentHandlesWaitingEvents()
{
    // A click or key press already queued is handled during the backup, not after it.
    bool handled = false;
    // The queued call runs only when events are processed, and this test runs no event loop, so
    // the flag becomes true only if BackupDocument processes waiting events itself.
    QMetaObject::invokeMethod(
        this, [&handled] { handled = true; }, Qt::QueuedConnection);
    QString backup;
    QVERIFY(BackupDocument(document("docs/a.txt", "a"), &backup));
    QVERIFY(handled);
}

void TestDocumentFiles::sameFileNameSharesOneBackupLaterWins()
{
    // The first text is longer, so reading back exactly "from B" shows that the second backup
    // replaced the shared copy completely.
    const QString first = document("A/dudor.txt", "from folder A, longer text");
    const QString second = document("B/dudor.txt", "from B");
    QString backup;
    QVERIFY(BackupDocument(first, &backup));
    const QString firstBackup = backup;
    QVERIFY(BackupDocument(second, &backup));
    QCOMPARE(backup, firstBackup);
    QCOMPARE(TempAppFolder::read(backup), QByteArray("from B"));
    // One backup file remains for both documents.
    QCOMPARE(QDir(AppPaths::DocumentFolder()).entryList(QDir::Files), QStringList{"dudor.txt.pyxn"});
    QCOMPARE(lastOpenedSetting(), second);
    // The first document now differs from the shared copy; the second does not.
    QVERIFY(BackupDiffers(first));
    QVERIFY(!BackupDiffers(second));
}

void TestDocumentFiles::backupDocumentFailure_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("documentFolderIsAFile");
    QTest::newRow("missing source") << "docs/missing.txt" << false;
    QTest::newRow("source is a folder") << "docs" << false;
    QTest::newRow("document folder not writable") << "docs/doc.txt" << true;
}

void TestDocumentFiles::backupDocumentFailure()
{
    QFETCH(QString, source);
    QFETCH(bool, documentFolderIsAFile);
    document("docs/doc.txt", "text");
    // This row puts a file named Res_ where the document folder should be.
    if (documentFolderIsAFile) {
        // A file in place of the folder cannot be written into, whoever runs the test.
        QVERIFY(QDir(AppPaths::DocumentFolder()).removeRecursively());
        m_app->write("Res_", "not a folder");
    }
    const QString path = m_app->file(source);
    // A path set in advance; a failing backup must leave it as it was.
    QString backup = QStringLiteral("/earlier/backup.pyxn");
    QVERIFY(!BackupDocument(path, &backup));
    QCOMPARE(backup, QStringLiteral("/earlier/backup.pyxn"));
    QCOMPARE(lastOpenedSetting(), path);
    QVERIFY(!QFileInfo::exists(BackupPathFor(path)));
    // Hidden entries are listed too, so no partial or temporary copy may be left behind.
    QVERIFY(QDir(AppPaths::DocumentFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestDocumentFiles::backupDiffers_data()
{
    // A null array stands for a file that is not there.
    QTest::addColumn<QByteArray>("documentBytes");
    QTest::addColumn<QByteArray>("backupBytes");
    QTest::addColumn<bool>("expected");
    // 700 KB with one change at the last byte or at the 256 KB offset: a comparison that skipped
    // the tail or a byte at a piece boundary would call these equal.
    const QByteArray big(700 * 1024, 'q');
    QByteArray bigLastByte = big;
    bigLastByte[bigLastByte.size() - 1] = 'r';
    QByteArray bigMiddleByte = big;
    bigMiddleByte[256 * 1024] = 'r';

    // A missing document or backup counts as a difference, even when both are missing; only equal
    // bytes, two empty files included, count as the same.
    QTest::newRow("never backed up") << QByteArray("text") << QByteArray() << true;
    QTest::newRow("document deleted") << QByteArray() << QByteArray("text") << true;
    QTest::newRow("neither exists") << QByteArray() << QByteArray() << true;
    QTest::newRow("identical") << QByteArray("same\r\ntext") << QByteArray("same\r\ntext") << false;
    QTest::newRow("both empty") << QByteArray("") << QByteArray("") << false;
    QTest::newRow("longer document") << QByteArray("text and more") << QByteArray("text") << true;
    QTest::newRow("shorter document") << QByteArray("te") << QByteArray("text") << true;
    QTest::newRow("line end changed, same length") << QByteArray("a\r\nb") << QByteArray("a\n\rb") << true;
    QTest::newRow("large identical") << big << big << false;
    QTest::newRow("large, last byte differs") << bigLastByte << big << true;
    QTest::newRow("large, differs at a chunk start") << big << bigMiddleByte << true;
}

void TestDocumentFiles::backupDiffers()
{
    QFETCH(QByteArray, documentBytes);
    QFETCH(QByteArray, backupBytes);
    QFETCH(bool, expected);
    const QString path = m_app->file("docs/dudor.txt");
    // The folder is made even when no document is written, so rows without a document still have
    // the folder but no file.
    QVERIFY(QDir().mkpath(m_app->file("docs")));
    // QByteArray() is null while QByteArray("") is empty but not null, so the "both empty" row
    // writes two zero-length files.
    if (!documentBytes.isNull())
        document("docs/dudor.txt", documentBytes);
    if (!backupBytes.isNull())
        m_app->write("Res_/dudor.txt.pyxn", backupBytes);
    QCOMPARE(BackupDiffers(path), expected);
}

void TestDocumentFiles::backupDiffersAfterBackupAndEdit()
{
    const QString path = document("docs/notes.txt", "first draft");
    QString backup;
    QVERIFY(BackupDocument(path, &backup));
    QVERIFY(!BackupDiffers(path));
    document("docs/notes.txt", "first draft, longer");
    QVERIFY(BackupDiffers(path));
    // Deleting the document after a backup is a difference too.
    QVERIFY(QFile::remove(path));
    QVERIFY(BackupDiffers(path));
}

// Regression: an edit that keeps the length was taken for "no change", so the save questions that
// rely on this test skipped it and the edit could be lost.
void TestDocumentFiles::sameLengthEditIsADifference()
{
    const QString path = document("docs/letter.txt", "Dear Ann,\nsee you at 10.\n");
    QString backup;
    QVERIFY(BackupDocument(path, &backup));
    QVERIFY(!BackupDiffers(path));
    document("docs/letter.txt", "Dear Bob,\nsee you at 11.\n");
    // Checks that the edit really kept the length, so only a byte-by-byte comparison can catch it.
    QCOMPARE(QFileInfo(path).size(), QFileInfo(backup).size());
    QVERIFY(BackupDiffers(path));
}

// Creates a QCoreApplication without a GUI, which the queued call in the waiting-events test needs
// in order to be posted and processed.
QTEST_GUILESS_MAIN(TestDocumentFiles)
#include "tst_documentfiles.moc"
