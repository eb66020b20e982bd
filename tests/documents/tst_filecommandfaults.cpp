/*
 * Drives the real main window through a FileSession and checks that Close, Save, Save As, Open and
 * New keep the typed text when the user declines, a write fails or a read fails. Each case records
 * what a person can see before the command: the file bytes, the tree's node keys and selection,
 * the recent files, the backup path and the window title. It then compares them afterwards.
 * Answers and dialog choices are queued with answer and dialogs.choose before the trigger that
 * uses them. Permissions taken away through Writable are given back when the test returns.
 */
#include "FileSession.h"
#include "OrdinaryUser.h"

#include "documents/DocumentFiles.h"
#include "documents/FileTree.h"

#include <QDirIterator>
#include <QFileInfo>
#include <unistd.h>

// The file commands where a careless editor loses work: closing with unsaved edits, closing the
// wrong document, and files that cannot be written or read.
class tst_FileCommandFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeNeverDropsUnsavedEdits_data();
    void closeNeverDropsUnsavedEdits();
    void closeActsOnCurrentDocumentsNode_data();
    void closeActsOnCurrentDocumentsNode();
    void closeOfBackupLoadedForMissingFileRemovesItsNode();
    void failedWriteLeavesOldFileAndText_data();
    void failedWriteLeavesOldFileAndText();
    void saveKeepsPermissionsAndLeavesNoTemporaryFile();
    void failedReadChangesNothing_data();
    void failedReadChangesNothing();
};

namespace {
// The exact prompt of the question about unsaved edits, compared whole rather than by substring.
const QString kSaveWork = QStringLiteral("Would you like to save your work first?");

// Every file and folder under a folder, with the bytes of each file.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by the full path the iterator returns, so two snapshots of one folder compare equal
    // only if no entry was added, removed or rewritten in between.
    QMap<QString, QByteArray> entries;
    // Hidden is included so that a leftover dot-file, such as a temporary file from a failed save,
    // also makes the snapshots differ; NoDotAndDotDot keeps the . and .. entries out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a fixed marker in place of bytes, so a new empty folder still changes the
        // snapshot.
        entries.insert(path, it.fileInfo().isDir() ? QByteArray("<folder>") : TempAppFolder::read(path));
    }
    return entries;
}

// Gives back write permission on scope exit, so the temporary folder can always be removed.
struct Writable
{
    // Every path whose write flags were taken, in the order they were taken; a path taken twice is
    // restored twice, which is harmless.
    QStringList paths;
    // Restores only the owner's write flag, which is enough for the owner to delete the entry; the
    // other write flags stay cleared.
    ~Writable()
    {
        for (const QString& path : paths)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    void takeAway(const QString& path)
    {
        // The path is recorded before its permissions change, so the destructor also visits it if
        // the change had no effect.
        paths << path;
        // All four write flags are cleared, owner, user, group and other, so the entry is
        // read-only however the platform maps them.
        QFile::setPermissions(path, QFile::permissions(path) &
                                        ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
};
} // namespace

// No closes and leaves a.txt as opened; Yes writes the typed x first, giving "xalpha". Yes with a
// failing save must keep the document open, whether a.txt is read-only or the untitled document's
// Save As is cancelled. fileAfter is what the document's file holds after Close, and the untitled
// file is expected to stay empty.
void tst_FileCommandFaults::closeNeverDropsUnsavedEdits_data()
{
    QTest::addColumn<bool>("untitled"); // else a.txt, unchanged on disk since it was opened
    QTest::addColumn<short>("answer");
    QTest::addColumn<bool>("saveFails"); // a.txt read-only, or the Save As dialog cancelled
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("No: closed, file as last saved")
        << false << short(modMain::vbNo) << false << QByteArray("alpha");
    QTest::newRow("Yes: saved, then closed")
        << false << short(modMain::vbYes) << false << QByteArray("xalpha");
    QTest::newRow("Yes, write fails: stays open")
        << false << short(modMain::vbYes) << true << QByteArray("alpha");
    QTest::newRow("untitled, Yes, Save As cancelled: stays open")
        << true << short(modMain::vbYes) << true << QByteArray();
}

void tst_FileCommandFaults::closeNeverDropsUnsavedEdits()
{
    QFETCH(bool, untitled);
    QFETCH(short, answer);
    QFETCH(bool, saveFails);
    QFETCH(QByteArray, fileAfter);
    FileSession s;
    // Declared after the session, so it is destroyed first and gives write permission back before
    // the session's temporary folder goes.
    Writable writable;
    const QString a = s.document("a.txt", "alpha");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    // The untitled document made at start-up, which is the only node left after a Close that
    // succeeds.
    const QString first = form.document().Path();
    if (!untitled)
        s.open(a);
    // Either a or the untitled path, depending on the row.
    const QString doc = form.document().Path();
    const QStringList nodes = s.nodeKeys();
    s.type("x");
    // Write permission is taken only after typing, so the edit succeeds and only the save fails.
    if (saveFails && !untitled)
        writable.takeAway(a);
    s.answer(answer);
    // An empty choice is what a cancelled Save As gives; only the untitled row reaches a dialog,
    // because a.txt already has a name.
    s.dialogs.choose(QString());

    s.trigger("mnuClose");
    // The question about the edits is asked in every row, before any save is tried.
    QCOMPARE(s.app.messages.prompts().first(), kSaveWork);
    QCOMPARE(TempAppFolder::read(doc), fileAfter);
    // A failed save leaves everything as before Close: the same path, the same nodes, the typed
    // text and the modified flag.
    if (saveFails) {
        QCOMPARE(form.document().Path(), doc);
        QCOMPARE(s.nodeKeys(), nodes);
        QCOMPARE(s.text(), untitled ? QByteArray("x") : QByteArray("xalpha"));
        QVERIFY(form.rtfMain->IsModified());
    } else {
        QCOMPARE(s.nodeKeys(), QStringList{first});
        QCOMPARE(form.document().Path(), first);
    }
}

// Two ways to make the tree's selection differ from the document shown in the editor.
void tst_FileCommandFaults::closeActsOnCurrentDocumentsNode_data()
{
    QTest::addColumn<bool>("openedAgain"); // else the other node is selected by hand
    QTest::newRow("current document opened again while another is selected") << true;
    QTest::newRow("another node selected without switching") << false;
}

// Close must remove the node of the document in the editor, not whichever node the tree has
// selected.
void tst_FileCommandFaults::closeActsOnCurrentDocumentsNode()
{
    QFETCH(bool, openedAgain);
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    const QString b = s.document("b.txt", "beta");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    const QString untitled = form.document().Path();
    s.open(a);
    s.open(b);
    // A second Open of a loads it while the tree keeps b selected; selecting a's node by hand
    // keeps b loaded. Either way the selection points at the other document, as the next check
    // confirms.
    if (openedAgain)
        s.open(a);
    else
        form.tvFiles->setCurrentItem(modMain::TreeNode(*form.tvFiles, a));
    const QString current = form.document().Path();
    const QString other = current == a ? b : a;
    QCOMPARE(s.selectedKey(), other);

    s.trigger("mnuClose");
    // Only the current document's node goes; the other document is then loaded from its file and
    // keeps the selection.
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, other}));
    QCOMPARE(form.document().Path(), other);
    QCOMPARE(s.text(), TempAppFolder::read(other));
    QCOMPARE(s.selectedKey(), other);
}

// A document loaded from its backup copy has a different path from its node key, yet Close must
// still remove that node.
void tst_FileCommandFaults::closeOfBackupLoadedForMissingFileRemovesItsNode()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    const QString b = s.document("b.txt", "beta");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    const QString untitled = form.document().Path();
    s.open(a);
    s.open(b);
    // a's node stays in the tree while its file is gone.
    QVERIFY(QFile::remove(a));
    // A click on a's node: its file is gone, and Yes loads its backup copy instead.
    s.answer(modMain::vbYes);
    form.tvFiles->setCurrentItem(modMain::TreeNode(*form.tvFiles, a));
    // The switch is made directly on a's node; the queued Yes answers the question about the
    // missing file.
    modMain::SwitchToNode(form, modMain::TreeNode(*form.tvFiles, a));
    QCOMPARE(form.document().Path(), AppPaths::InDocumentFolder("a.txt.pyxn"));
    // Cleared so that the check after Close sees only what Close itself shows.
    s.app.messages.clear();

    s.trigger("mnuClose");
    // a's node is removed even though the closed document's path was the backup copy, not a.
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, b}));
    QCOMPARE(form.document().Path(), b);
    QCOMPARE(s.text(), QByteArray("beta"));
    QVERIFY(s.app.messages.shown().isEmpty());
}

// Each row makes a write fail in a different way, and the command must leave the folder, the text
// and the window as they were.
void tst_FileCommandFaults::failedWriteLeavesOldFileAndText_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("target");   // relative to docs/; empty: a.txt itself
    QTest::addColumn<QString>("readOnly"); // relative to docs/: what loses its write permission
    QTest::newRow("Save, read-only file") << QByteArray("nnuSave") << QString() << "a.txt";
    QTest::newRow("Save As, new file in a read-only folder") << QByteArray("mnuSaveAs") << "sub/new.txt"
                                                             << "sub";
    // The folder "gone" is never created, so the dialog's choice points inside a folder that does
    // not exist.
    QTest::newRow("Save As, folder gone") << QByteArray("mnuSaveAs") << "gone/c.txt" << QString();
    // The chosen path is the existing folder sub, which cannot be written as a file.
    QTest::newRow("Save As, onto a folder") << QByteArray("mnuSaveAs") << "sub" << QString();
    QTest::newRow("Save As, read-only file") << QByteArray("mnuSaveAs") << "sub/c.txt"
                                             << "sub/c.txt";
    // For Open and New the queued Yes answers the question about a's edits; with a.txt read-only
    // that save fails, and the test expects a to stay loaded, with nothing opened or created.
    QTest::newRow("Open, Yes, read-only file") << QByteArray("mnuOpen") << "sub/c.txt"
                                               << "a.txt";
    QTest::newRow("New, Yes, read-only file") << QByteArray("mnuNewDocument") << QString() << "a.txt";
}

void tst_FileCommandFaults::failedWriteLeavesOldFileAndText()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, target);
    QFETCH(QString, readOnly);
    FileSession s;
    Writable writable;
    const QString a = s.document("a.txt", "alpha");
    // Also creates the folder sub, which the Save As rows use as a target.
    s.document("sub/c.txt", "other");
    const QString docs = s.app.folder.file("docs");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(a);
    s.type("x");
    // Taken after typing, as in closeNeverDropsUnsavedEdits, so only the write fails.
    if (!readOnly.isEmpty())
        writable.takeAway(QDir(docs).filePath(readOnly));
    const QMap<QString, QByteArray> before = snapshot(docs);
    const QStringList nodes = s.nodeKeys();
    const QStringList recent = s.recentFiles();
    const QString lastBackup = form.document().BackupPath();
    const QString caption = form.windowTitle();
    s.answer(modMain::vbYes);
    // Save and New have no target, so no dialog choice is queued for them.
    if (!target.isEmpty())
        s.dialogs.choose(QDir(docs).filePath(target));

    s.trigger(command.constData());
    // The whole docs folder, entries and bytes alike, is unchanged: no partial write and no
    // leftover file.
    QCOMPARE(snapshot(docs), before);
    QCOMPARE(s.text(), QByteArray("xalpha"));
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.selectedKey(), a);
    QCOMPARE(s.recentFiles(), recent);
    QCOMPARE(form.document().BackupPath(), lastBackup);
    QCOMPARE(form.windowTitle(), caption);

    // The last message is the failure report, whatever questions came before it.
    const modMain::MessageRequest& report = s.app.messages.shown().last();
    QVERIFY2(report.prompt.startsWith("Pyx Dudor could not save the file:"), qPrintable(report.prompt));
    QVERIFY(report.prompt.endsWith("The file was not changed and your text is still in the editor."));
    QCOMPARE(report.style, int(modMain::vbExclamation));
    // The report is marked as logged and its text appears in the session's log.
    QVERIFY(report.logged);
    QVERIFY(FileSession::log().contains("could not save the file"));
}

void tst_FileCommandFaults::saveKeepsPermissionsAndLeavesNoTemporaryFile()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    // Owner read and write plus group read, with nothing for others, so a save that replaced the
    // file with default permissions would differ.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(a, mode));
    QVERIFY(s.app.start());
    s.open(a);
    s.type("x");
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(a), QByteArray("xalpha"));
    // ReadUser and WriteUser are masked out because Qt reports them for the current user, on top
    // of the owner flags; the rest must equal mode exactly.
    QCOMPARE(QFile::permissions(a) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    // Only a.txt is left in docs, so the save left no temporary file behind.
    QCOMPARE(
        QDir(s.app.folder.file("docs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"a.txt"});
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_FileCommandFaults::failedReadChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("no read permission") << "unreadable";
}

void tst_FileCommandFaults::failedReadChangesNothing()
{
    QFETCH(QString, kind);
    // Only the read-permission row needs this; the missing file and the folder fail to open for
    // whoever runs the test.
    if (kind == "unreadable")
        PYX_RUN_AS_ORDINARY_USER();
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    // Never created, and used as the choice when the row is "missing".
    QString chosen = s.app.folder.file("docs/missing.txt");
    if (kind == "folder") {
        s.document("sub/inside.txt", "x");
        chosen = s.app.folder.file("docs/sub");
    } else if (kind == "unreadable") {
        chosen = s.document("locked.txt", "secret");
        // Only the owner's write flag is left, so no one has read permission.
        QFile::setPermissions(chosen, QFileDevice::WriteOwner);
    }
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(a);
    s.type("x");
    const QStringList nodes = s.nodeKeys();
    const QStringList recent = s.recentFiles();
    const QString lastBackup = form.document().BackupPath();
    const QString caption = form.windowTitle();
    // The stored recent-file setting, compared raw so that a change to the settings without a
    // change to the menu would also fail the test.
    const QString lof = s.app.setting("MRU", "LOF");
    // Cleared so that the count below covers only the Open.
    s.app.messages.clear();

    s.open(chosen); // the question about a's edits is answered No
    // Two messages: the question about a's edits and then the failure report.
    QCOMPARE(s.app.messages.shown().size(), 2);
    const modMain::MessageRequest& report = s.app.messages.shown().last();
    QVERIFY2(report.prompt.startsWith("Pyx Dudor could not open the file:"), qPrintable(report.prompt));
    // The report names the path that could not be opened.
    QVERIFY(report.prompt.contains(chosen));
    QCOMPARE(report.style, int(modMain::vbExclamation));
    QVERIFY(report.logged);
    QVERIFY(FileSession::log().contains("could not open the file"));
    QCOMPARE(s.text(), QByteArray("xalpha"));
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.selectedKey(), a);
    QCOMPARE(s.recentFiles(), recent);
    QCOMPARE(form.document().BackupPath(), lastBackup);
    QCOMPARE(s.app.setting("MRU", "LOF"), lof);
    QCOMPARE(form.windowTitle(), caption);
}

QTEST_MAIN(tst_FileCommandFaults)
#include "tst_filecommandfaults.moc"
