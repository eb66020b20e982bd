/*
 * Checks what Save and Save As write to disk, driven through a FileSession: which path a save
 * targets, the exact bytes, the backup copies in the document folder, the recent-files keys and
 * the MRU LOF setting. s.dialogs records every file dialog request and answers with the choice
 * queued by choose(), where an empty choice cancels. An untitled document, whether the start-up
 * one or one inside a folder whose name starts with UnTitled_, must go through Save As. Cancelling
 * that dialog must leave the document, files, tree, list and backup as they were.
 */
#include "FileSession.h"

#include "documents/DocumentFiles.h"

// What Save and Save As put on disk: the target of a save, the bytes, the backup copies and the
// recent files that follow, and the untitled document that must go through Save As.
class tst_SavingDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveOfUntitledGoesToSaveAsAndCancelChangesNothing_data();
    void saveOfUntitledGoesToSaveAsAndCancelChangesNothing();
    void saveDropsDoubledPyxnFromTarget_data();
    void saveDropsDoubledPyxnFromTarget();
    void openAndSaveKeepBytes_data();
    void openAndSaveKeepBytes();
    void backupsAndRecentFilesFollowOpenAndSave();
};

void tst_SavingDocuments::saveOfUntitledGoesToSaveAsAndCancelChangesNothing_data()
{
    QTest::addColumn<QString>("folder"); // empty: the untitled document of start-up
    QTest::newRow("start-up document") << QString();
    // A file opened from a folder whose name starts with UnTitled_ is treated as untitled as well,
    // so its Save also goes to Save As.
    QTest::newRow("folder named UnTitled_") << "UnTitled_notes";
}

void tst_SavingDocuments::saveOfUntitledGoesToSaveAsAndCancelChangesNothing()
{
    QFETCH(QString, folder);
    FileSession s;
    const QString doc = folder.isEmpty() ? QString() : s.document(folder + "/n.txt", "old");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    if (!doc.isEmpty())
        s.open(doc);
    s.type("keep me ");
    // Everything Save might change is recorded here so a cancelled Save As can be shown to change
    // none of it.
    const QString current = form.document().Path();
    const QByteArray onDisk = TempAppFolder::read(current);
    const QStringList nodes = s.nodeKeys();
    const QStringList recent = s.recentFiles();
    const QString lastBackup = form.document().BackupPath();
    const QStringList resFiles = FileSession::documentFolder();
    const int dialogsBefore = s.dialogs.requests.size();

    // An empty choice cancels the Save As dialog that Save opens.
    s.dialogs.choose(QString());
    s.trigger("nnuSave");
    QCOMPARE(s.dialogs.requests.size(), dialogsBefore + 1);
    QCOMPARE(s.dialogs.requests.last().title, QStringLiteral("Save File As"));
    QCOMPARE(form.document().Path(), current);
    QCOMPARE(TempAppFolder::read(current), onDisk);
    QVERIFY(s.text().startsWith("keep me "));
    // The typed text is still in the editor and still marked modified after the cancel.
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.recentFiles(), recent);
    QCOMPARE(form.document().BackupPath(), lastBackup);
    QCOMPARE(FileSession::documentFolder(), resFiles);
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_SavingDocuments::saveDropsDoubledPyxnFromTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    // Save drops one doubled ".pyxn" from the target: "x.pyxn.pyxn" is written to "x.pyxn".
    QTest::newRow("x.pyxn.pyxn") << "x.pyxn.pyxn"
                                 << "x.pyxn";
    // Each doubled pair shrinks to one, so four endings become two.
    QTest::newRow("every doubling") << "x.pyxn.pyxn.pyxn.pyxn"
                                    << "x.pyxn.pyxn";
    // The match is case-sensitive, so ".PYXN.pyxn" is not treated as a doubling.
    QTest::newRow("letter case counts") << "x.PYXN.pyxn"
                                        << "x.PYXN.pyxn";
    QTest::newRow("single") << "x.pyxn"
                            << "x.pyxn";
}

void tst_SavingDocuments::saveDropsDoubledPyxnFromTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    FileSession s;
    const QString doc = s.document(name, "old");
    // Documents made by s.document sit under docs/, so the expected target is looked up there.
    const QString written = s.app.folder.file("docs/" + target);
    QVERIFY(s.app.start());
    s.open(doc);
    s.type("new ");
    s.trigger("nnuSave");

    QCOMPARE(TempAppFolder::read(written), QByteArray("new old"));
    // When the target differs, the opened file itself keeps its old bytes.
    if (written != doc)
        QCOMPARE(TempAppFolder::read(doc), QByteArray("old"));
    // The document keeps its opened path even though the bytes went to the target.
    QCOMPARE(s.form().document().Path(), doc);
    // The backup copy is taken of the current path, not of the target.
    const QString backup = AppPaths::InDocumentFolder(name + ".pyxn");
    QCOMPARE(s.form().document().BackupPath(), backup);
    QCOMPARE(TempAppFolder::read(backup), TempAppFolder::read(doc));
    QCOMPARE(s.recentFiles().first(), doc);
}

void tst_SavingDocuments::openAndSaveKeepBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF, no final line end") << QByteArray("one\r\ntwo\r\nthree");
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n\r\n");
    // sizeof minus one keeps the embedded NUL and drops only the string's terminator.
    static const char awkward[] = "caf\xe9 \xff\xfe \x00 end\x80";
    QTest::newRow("invalid UTF-8 and NUL") << QByteArray(awkward, sizeof awkward - 1);
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "bom\n");
    QTest::newRow("empty") << QByteArray();
}

void tst_SavingDocuments::openAndSaveKeepBytes()
{
    QFETCH(QByteArray, bytes);
    FileSession s;
    const QString doc = s.document("awkward.txt", bytes);
    QVERIFY(s.app.start());
    s.open(doc);
    // ShownText turns the file bytes into what the editor is expected to display.
    QCOMPARE(s.text(), ShownText(bytes));
    s.trigger("nnuSave");
    // Saving without edits writes the original bytes back unchanged.
    QCOMPARE(TempAppFolder::read(doc), bytes);

    s.typeAtEnd("z");
    // Bytes with NUL among them are no text: an edit among them is saved once the person says so.
    if (bytes.contains('\0'))
        s.answer(modMain::vbYes);
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), bytes + "z");
    // A second save with no new edits leaves the same bytes, and the backup matches them.
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), bytes + "z");
    QCOMPARE(TempAppFolder::read(s.form().document().BackupPath()), bytes + "z");
}

void tst_SavingDocuments::backupsAndRecentFilesFollowOpenAndSave()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    const QString b = s.document("b.txt", "beta");
    const QString c = s.app.folder.file("docs/c.txt");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    // At start-up no document has been opened, so there is no backup path.
    QVERIFY(form.document().BackupPath().isEmpty());

    s.open(a);
    const QString backupA = AppPaths::InDocumentFolder("a.txt.pyxn");
    QCOMPARE(TempAppFolder::read(backupA), QByteArray("alpha"));
    QCOMPARE(form.document().BackupPath(), backupA);
    // MRU LOF holds the last file opened.
    QCOMPARE(s.app.setting("MRU", "LOF"), a);
    s.open(b);
    QCOMPARE(form.document().BackupPath(), AppPaths::InDocumentFolder("b.txt.pyxn"));
    // recentFiles reads four keys here, and the ones not yet used are "<absent>".
    QCOMPARE(s.recentFiles(), (QStringList{b, a, "<absent>", "<absent>"}));

    s.typeAtEnd("!");
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(form.document().BackupPath()), QByteArray("beta!"));
    QCOMPARE(s.recentFiles(), (QStringList{b, a, "<absent>", "<absent>"})); // already listed
    // LOF follows the save as well as the open.
    QCOMPARE(s.app.setting("MRU", "LOF"), b);

    s.dialogs.choose(c);
    s.trigger("mnuSaveAs");
    // Save As moves the backup to the new name and fills it with the current text.
    QCOMPARE(form.document().BackupPath(), AppPaths::InDocumentFolder("c.txt.pyxn"));
    QCOMPARE(TempAppFolder::read(form.document().BackupPath()), QByteArray("beta!"));
    QCOMPARE(s.recentFiles(), (QStringList{c, b, a, "<absent>"}));
    // The third recent entry is shown once Save As adds c to the list.
    QVERIFY(form.menuItem("mnuRecentFile3")->isVisible());
}

QTEST_MAIN(tst_SavingDocuments)
#include "tst_savingdocuments.moc"
