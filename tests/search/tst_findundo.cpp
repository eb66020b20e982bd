/*
 * Tests the backup that a replace writes before it changes the document, and the Undo command that
 * puts that backup back. Each test drives a FindSession through the Find dialog: it starts on a
 * named document, sets the search and replace text with inputs, and runs Find before Replace so
 * that a match is selected. It then checks the backup file, the record read by undoRecord, the
 * text, whether Undo is enabled, and the messages shown. Several tests change the record or the
 * backup file between Replace and Undo, or switch documents, and expect Undo to refuse through
 * verifyCannotUndo and leave the text as it is.
 */
#include "FindSession.h"

#include "documents/FileTree.h"
#include "platform/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The backup taken before every replace and the one-level Undo that puts it back: its file and
// record, its failure report, and the cases where Undo must refuse.
class tst_FindUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupFileNameAndRecord();
    void backupFailureIsReportedAndReplaceGoesOn();
    void undoAfterReplaceAll();
    void undoWithoutRecord();
    void tamperedRecordIsNoRecord_data();
    void tamperedRecordIsNoRecord();
    void undoOnlyIntoItsOwnDocument();
    void sharedBackupNameIsNotUndoneIntoTheOtherDocument();
    void lostBackupCannotBeUndone_data();
    void lostBackupCannotBeUndone();
};

void tst_FindUndo::backupFileNameAndRecord()
{
    FindSession s;
    QVERIFY(s.start("a.b.txt", "one two"));
    frmFind& d = s.dialog();
    // Before any replace there is nothing to put back, so Undo starts disabled.
    QVERIFY(!d.lblUndo->isEnabled());
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    // The expected backup lies in the document folder and is named after the document's file name,
    // with its dots turned into underscores and .pyxn added: a.b.txt gives a_b_txt.pyxn.
    const QString backup = AppPaths::InDocumentFolder("a_b_txt.pyxn");
    QCOMPARE(modFind::ReplaceBackupPath(s.form().document().Path()), backup);
    // The backup holds the text as it was before Replace, and the record names exactly that file.
    QCOMPARE(TempAppFolder::read(backup), QByteArray("one two"));
    QCOMPARE(s.undoRecord(), backup);
    QVERIFY(d.lblUndo->isEnabled());
    QCOMPARE(s.text(), QByteArray("one three"));
}

void tst_FindUndo::backupFailureIsReportedAndReplaceGoesOn()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind& d = s.dialog();
    // A record from earlier is put in place first, so the empty record checked below shows that a
    // failed backup clears it rather than leaving the old one.
    s.setUndoRecord("stale");
    // Taking write permission off the document folder makes the backup fail. It is given back
    // straight after Replace and before any check, so a failing check cannot leave the folder
    // read-only.
    QFile::setPermissions(AppPaths::DocumentFolder(), QFile::ReadOwner | QFile::ExeOwner);
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    QFile::setPermissions(AppPaths::DocumentFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Exactly one message is expected: the backup failure report, with style 48, logged.
    QCOMPARE(s.messages().size(), 1);
    const modMain::MessageRequest& shown = s.messages().first();
    QCOMPARE(shown.style, 48);
    QCOMPARE(shown.title, QStringLiteral("Pyx Dudor"));
    QVERIFY(shown.logged);
    // Split on CR LF, the prompt has 12 lines: five fixed lines, four detail lines whose values
    // vary, a blank line, and two closing lines.
    const QStringList lines = shown.prompt.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.mid(0, 5),
             (QStringList{"Pyx Dudor attempts to backup your file prior to your replacing strings.", "",
                          "Unfortunately, on this occasion, an unknown error has occured whilst ",
                          "attempting to do so.", ""}));
    QVERIFY(lines.at(5).startsWith("Error number: "));
    QCOMPARE(lines.at(6), QStringLiteral("Source: Pyx Dudor"));
    QVERIFY(lines.at(7).startsWith("Last DLL Error: "));
    QCOMPARE(lines.at(8), QString());
    // The description must be longer than its 13-character prefix, so it cannot be empty.
    QVERIFY(lines.at(9).startsWith("Description: ") && lines.at(9).size() > 13);
    QCOMPARE(lines.mid(10),
             (QStringList{"Because of this error, it may not be possible to restore your file after",
                          "replacing the strings you wish to replace"}));
    // There is no backup, so Undo stays disabled and the record is empty, yet the replace itself
    // still went through.
    QVERIFY(!d.lblUndo->isEnabled());
    QCOMPARE(s.undoRecord(), QString());
    QCOMPARE(s.text(), QByteArray("one three"));
}

void tst_FindUndo::undoAfterReplaceAll()
{
    FindSession s;
    // The text holds a byte that is not valid UTF-8, so Undo is checked on bytes that do not
    // decode cleanly.
    QVERIFY(s.start("doc.txt", "a\xff a a"));
    frmFind& d = s.dialog();
    s.inputs("a", "ba");
    s.click(d.lblFind);
    s.click(d.lblReplaceAll);
    s.app.messages.clear();
    // The caret is moved off the start, so that SelStart being 0 after Undo shows the restore
    // resets it.
    s.editor().SetSelStart(3);

    s.click(d.lblUndo);
    verifyMessage(s, "File restored", 64, "Pyx Dudor", false);
    QCOMPARE(s.text(), ShownText("a\xff a a"));
    QCOMPARE(s.editor().SelStart(), 0);
    // After the restore the document counts as modified, and Undo stays available.
    QVERIFY(s.editor().IsModified());
    QVERIFY(d.lblUndo->isEnabled());
    // The restored text is backed up again, so a second Undo puts back the same text.
    QCOMPARE(TempAppFolder::read(s.undoRecord()), ShownText("a\xff a a"));
    s.app.messages.clear();
    s.click(d.lblUndo);
    verifyMessage(s, "File restored", 64, "Pyx Dudor", false);
    QCOMPARE(s.text(), ShownText("a\xff a a"));
}

void tst_FindUndo::undoWithoutRecord()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "abc"));
    frmFind& d = s.dialog();
    // Undo is enabled by hand while the record is empty, so Undo runs with no backup named. It
    // must refuse, disable itself and write a line to the error log.
    d.lblUndo->setEnabled(true);
    s.setUndoRecord("");
    s.click(d.lblUndo);
    verifyCannotUndo(s);
    QVERIFY(!d.lblUndo->isEnabled());
    QCOMPARE(s.text(), QByteArray("abc"));
    QVERIFY(TempAppFolder::read(AppPaths::ErrorLogPath())
                .contains("Cannot undo, operation failed\t\tError code"));
}

void tst_FindUndo::tamperedRecordIsNoRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");
    // Files in or near the application folder that a record might name, each holding "secret".
    QTest::newRow("outside the document folder") << "secret.pyxn" << false;
    QTest::newRow("in the document folder, not .pyxn") << "Res_/notes.txt" << false;
    QTest::newRow("climbing out of the document folder") << "Res_/../secret.pyxn" << false;
    QTest::newRow("link out of the document folder") << "Res_/link.pyxn" << true;
    QTest::newRow("another backup in the document folder") << "Res_/doc.txt.pyxn" << false;
}

void tst_FindUndo::tamperedRecordIsNoRecord()
{
    QFETCH(QString, name);
    QFETCH(bool, link);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind& d = s.dialog();
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    // For the link row the real file is secret.txt and the record names a symbolic link to it.
    // Otherwise the record names the written file itself.
    const QString target = s.app.folder.write(link ? "secret.txt" : name, "secret");
    const QString record = s.app.folder.file(name);
    if (link)
        QVERIFY(QFile::link(target, record));
    s.setUndoRecord(QDir::toNativeSeparators(record));
    s.app.messages.clear();

    s.click(d.lblUndo);
    verifyCannotUndo(s);
    QVERIFY(!d.lblUndo->isEnabled());
    QCOMPARE(s.text(), QByteArray("one three"));
    // Refusing leaves both the document and the file behind the record untouched. The file named
    // by the record is still there, or is still a link.
    QCOMPARE(TempAppFolder::read(target), QByteArray("secret"));
    QVERIFY(QFileInfo::exists(record) || QFileInfo(record).isSymLink());
}

void tst_FindUndo::undoOnlyIntoItsOwnDocument()
{
    FindSession s;
    QVERIFY(s.start("a.txt", "one two"));
    const QString first = s.form().document().Path();
    frmFind& d = s.dialog();
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    const QString backup = s.undoRecord();
    // Opening another document while the replaced text is unsaved asks a question; answering yes
    // saves that text first.
    s.app.messages.answer(modMain::vbYes); // save the replaced text before opening the other document
    s.open(s.document("b.txt", "other text"));
    QCOMPARE(s.text(), QByteArray("other text"));
    s.app.messages.clear();

    // Undo in b.txt must refuse because the backup was taken of a.txt. The backup stays on disk
    // and Undo stays enabled, so it can still be used back in a.txt.
    s.click(d.lblUndo);
    verifyCannotUndo(s);
    QCOMPARE(s.text(), QByteArray("other text"));
    QCOMPARE(TempAppFolder::read(backup), QByteArray("one two"));
    QVERIFY(d.lblUndo->isEnabled());

    // Back in the document it was taken of, the backup goes back in.
    modMain::SwitchToNode(s.form(), modMain::TreeNode(*s.form().tvFiles, first));
    QCOMPARE(s.text(), QByteArray("one three"));
    s.app.messages.clear();
    s.click(d.lblUndo);
    verifyMessage(s, "File restored", 64, "Pyx Dudor", false);
    QCOMPARE(s.text(), QByteArray("one two"));
}

void tst_FindUndo::sharedBackupNameIsNotUndoneIntoTheOtherDocument()
{
    FindSession s;
    QVERIFY(s.start("a.txt", "first two"));
    const QString first = s.form().document().Path();
    frmFind& d = s.dialog();
    // This second document has the same file name a.txt in another folder, so a backup name built
    // from the file name is the same for both documents.
    s.open(s.app.folder.write("other/a.txt", "second two"));
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    // The replace was made in other/a.txt. Back in the first a.txt, whose text never changed, Undo
    // must not write the other document's backup into it.
    modMain::SwitchToNode(s.form(), modMain::TreeNode(*s.form().tvFiles, first));
    QCOMPARE(s.text(), QByteArray("first two"));
    s.app.messages.clear();

    s.click(d.lblUndo);
    verifyCannotUndo(s);
    QCOMPARE(s.text(), QByteArray("first two"));
}

void tst_FindUndo::lostBackupCannotBeUndone_data()
{
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("deleted by hand or by Clear Backups") << false;
    QTest::newRow("overwritten by another copy of the program") << true;
}

void tst_FindUndo::lostBackupCannotBeUndone()
{
    QFETCH(bool, overwritten);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind& d = s.dialog();
    s.inputs("two", "three");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    if (overwritten)
        QCOMPARE(AtomicWrite::WriteFile(s.undoRecord(), "another document's text"), QString());
    else
        QVERIFY(QFile::remove(s.undoRecord()));
    s.app.messages.clear();

    // Whether the backup is gone or its content was replaced, Undo refuses, keeps the replaced
    // text and disables itself.
    s.click(d.lblUndo);
    verifyCannotUndo(s);
    QCOMPARE(s.text(), QByteArray("one three"));
    QVERIFY(!d.lblUndo->isEnabled());
}

QTEST_MAIN(tst_FindUndo)
#include "tst_findundo.moc"
