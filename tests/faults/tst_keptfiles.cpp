#include "../documents/FileSession.h"
#include "OrdinaryUser.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// A saved file stays the file it was: its owner, group, mode bits, extended attributes and other
// hard links. Where a replace cannot keep them, or the folder may not be written while the file
// may, the file is rewritten in place after a copy of it is safe; a write that fails there says
// where that copy is.
class tst_KeptFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveKeepsWhatTheFileIs_data();
    void saveKeepsWhatTheFileIs();
    void writableFileInFolderThatMayNotBeWrittenIsSaved();
    void rewriteFailingPartWayKeepsCopyOfTheFile();
    void programsOwnFilesKeepTheirOwner();
};

namespace {

constexpr uid_t kNobody = 65534;

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QByteArray attribute(const QString& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, int(size));
}

// Files in the folder whose names the program made up while saving (temporary files, copies).
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    QStringList extra;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!expected.contains(name))
            extra << name;
    return extra;
}

// Opens the file, types a word at its start and saves it with Ctrl+S's command.
void editAndSave(FileSession& s, const QString& path)
{
    s.open(path);
    QCOMPARE(s.app.form().document().Path(), path);
    s.type("new ");
    s.trigger("nnuSave");
}

} // namespace

void tst_KeptFiles::saveKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("owned by nobody, mode 640") << "owner";
    QTest::newRow("set-user and set-group bits") << "setid";
    QTest::newRow("a second hard link") << "hard link";
    QTest::newRow("an extended attribute") << "attribute";
}

void tst_KeptFiles::saveKeepsWhatTheFileIs()
{
    QFETCH(QString, kind);
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QByteArray name = QFile::encodeName(a);
    const QString link = s.app.folder.file("docs/b.txt");
    if (kind == "owner" || kind == "setid") {
        if (!OrdinaryUser::IsRoot())
            QSKIP("only root can give a file to another owner");
        QCOMPARE(::chown(name.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(name.constData(), kind == "owner" ? 0640 : 06750), 0);
    } else if (kind == "hard link") {
        QCOMPARE(::link(name.constData(), QFile::encodeName(link).constData()), 0);
    } else if (::setxattr(name.constData(), "user.origin", "notes", 5, 0) != 0) {
        QSKIP("this file system keeps no user attributes");
    }
    const struct stat before = statOf(a);
    QVERIFY(s.app.start());

    editAndSave(s, a);

    QVERIFY(s.app.messages.shown().isEmpty());
    QCOMPARE(TempAppFolder::read(a), QByteArray("new alpha\n"));
    QVERIFY(!s.form().rtfMain->IsModified());
    const struct stat after = statOf(a);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    if (kind == "hard link") {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(TempAppFolder::read(link), QByteArray("new alpha\n"));
    }
    if (kind == "attribute")
        QCOMPARE(attribute(a, "user.origin"), QByteArray("notes"));
    // No temporary file beside the document and no copy left in the document folder.
    QCOMPARE(leftovers(s.app.folder.file("docs"), {"a.txt", "b.txt"}), QStringList());
    for (const QString& name : FileSession::documentFolder())
        QVERIFY2(!name.contains(".saving"), qPrintable(name));
}

void tst_KeptFiles::writableFileInFolderThatMayNotBeWrittenIsSaved()
{
    // Root writes every folder, so this runs as an ordinary user.
    PYX_RUN_AS_ORDINARY_USER();
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QString docs = s.app.folder.file("docs");
    QVERIFY(QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner));
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const ino_t inode = statOf(a).st_ino;
    QVERIFY(s.app.start());

    editAndSave(s, a);

    QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.shown().value(0).prompt));
    QCOMPARE(TempAppFolder::read(a), QByteArray("new alpha\n"));
    QCOMPARE(statOf(a).st_ino, inode);
    QVERIFY(!s.form().rtfMain->IsModified());
    for (const QString& name : FileSession::documentFolder())
        QVERIFY2(!name.contains(".saving"), qPrintable(name));
}

void tst_KeptFiles::rewriteFailingPartWayKeepsCopyOfTheFile()
{
    FileSession s;
    const QByteArray old = "alpha\n";
    const QString a = s.document("a.txt", old);
    const QString link = s.app.folder.file("docs/b.txt");
    QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(link).constData()), 0);
    QVERIFY(s.app.start());
    s.open(a);
    s.form().rtfMain->SetTextBytes(QByteArray(64 * 1024, 'x'));
    s.type("y");
    const QByteArray text = s.text();

    // Writes past 16 KB fail, the way they do on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    s.trigger("nnuSave");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    // The text stays in the editor, unsaved; the person is told, and where the old file is.
    QCOMPARE(s.text(), text);
    QVERIFY(s.form().rtfMain->IsModified());
    QCOMPARE(s.app.messages.shown().size(), 1);
    const QString prompt = s.app.messages.shown().first().prompt;
    QVERIFY2(prompt.startsWith("Pyx Dudor could not save the file:\r\n\r\n" + a), qPrintable(prompt));
    const QStringList copies = FileSession::documentFolder().filter(".saving");
    QCOMPARE(copies.size(), 1);
    const QString copy = QDir(AppPaths::DocumentFolder()).filePath(copies.first());
    QVERIFY2(prompt.contains(copy), qPrintable(prompt));
    QCOMPARE(TempAppFolder::read(copy), old);

    // A second failure keeps the first copy and makes another.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    s.trigger("nnuSave");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    QCOMPARE(TempAppFolder::read(copy), old);
    QCOMPARE(s.app.messages.shown().size(), 2);
    QVERIFY2(FileSession::documentFolder().filter(".saving").size() == 2,
             qPrintable(s.app.messages.shown().last().prompt));

    // With room on the disk the save goes through and both names hold the text.
    s.trigger("nnuSave");
    QVERIFY(!s.form().rtfMain->IsModified());
    QCOMPARE(TempAppFolder::read(a), text);
    QCOMPARE(TempAppFolder::read(link), text);
}

// The settings file, a backup copy and the recovery copy that the program writes again keep the
// owner and group they had (an administrator's session writing a person's files); the copies of
// the document lose any right of others to read them.
void tst_KeptFiles::programsOwnFilesKeepTheirOwner()
{
    if (!OrdinaryUser::IsRoot())
        QSKIP("only root can give a file to another owner");
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QStringList own{s.app.folder.write("Pyx_Dudor.ini", "[Settings]\r\nWordwrap=0\r\n"),
                          s.app.folder.write("Res_/a.txt.pyxn", "an older copy\n"),
                          s.app.folder.write("Res_/bu_.tmp", "an older recovery copy\n")};
    for (const QString& file : own) {
        QCOMPARE(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    }
    QVERIFY(s.app.start(a));
    s.type("new ");
    s.form().endSession();

    QCOMPARE(TempAppFolder::read(own.at(1)), QByteArray("alpha\n"));
    QCOMPARE(TempAppFolder::read(own.at(2)), QByteArray("new alpha\n"));
    for (const QString& file : own) {
        const struct stat after = statOf(file);
        QVERIFY2(after.st_uid == kNobody && after.st_gid == kNobody, qPrintable(file));
    }
    // The copies of the document are the owner's alone; the settings keep their mode.
    QCOMPARE(statOf(own.at(0)).st_mode & 0777, mode_t(0644));
    QCOMPARE(statOf(own.at(1)).st_mode & 0777, mode_t(0600));
    QCOMPARE(statOf(own.at(2)).st_mode & 0777, mode_t(0600));
}

QTEST_MAIN(tst_KeptFiles)
#include "tst_keptfiles.moc"
