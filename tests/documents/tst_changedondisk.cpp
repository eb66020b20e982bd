/*
 * Tests what happens when another program replaces the open file on disk: a Yes/No offer to load
 * it again, and a question before Save writes over the change. `writeTheirs` imitates the other
 * program. Each test queues its answer with `s.answer` before the event that raises the prompt,
 * then checks the prompt's text and style, the editor's text, the modified flag and the bytes on
 * disk.
 */
#include "FileSession.h"

#include "documents/Document.h"
#include "documents/FileCommands.h"

#include <QtTest>

#include <sys/stat.h>

// A file another program changes while it is open here: the program says so and offers to load
// it again; and Save never writes over the change without asking.
class tst_ChangedOnDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeIsToldAndOffered_data();
    void changeIsToldAndOffered();
    void saveAsksBeforeWritingOverTheChange_data();
    void saveAsksBeforeWritingOverTheChange();
};

namespace {

// Writes the file as another program does, replacing it, with a time of its own.
void writeTheirs(const QString& path, const QByteArray& bytes)
{
    // The pause gives the replacement a time of its own, apart from the file as it was opened.
    QTest::qWait(20);
    QFile file(path + ".theirs");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // QFile::rename does not overwrite an existing file, so the original is removed first; the
    // rename then puts a new file in its place instead of writing into the opened one.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + ".theirs", path));
}

} // namespace

void tst_ChangedOnDisk::changeIsToldAndOffered_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<short>("answer");
    QTest::addColumn<QByteArray>("shown");
    // The shown column is the editor's text once the offer is answered: Yes loads theirs, while No
    // keeps what was there, with "mine " at the start when the file was edited.
    QTest::newRow("unchanged, Yes: theirs") << false << short(modMain::vbYes) << QByteArray("theirs\n");
    QTest::newRow("unchanged, No: as it was") << false << short(modMain::vbNo) << QByteArray("alpha\n");
    QTest::newRow("edited, Yes: theirs") << true << short(modMain::vbYes) << QByteArray("theirs\n");
    QTest::newRow("edited, No: the edits stay") << true << short(modMain::vbNo) << QByteArray("mine alpha\n");
}

void tst_ChangedOnDisk::changeIsToldAndOffered()
{
    QFETCH(bool, edited);
    QFETCH(short, answer);
    QFETCH(QByteArray, shown);
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    QVERIFY(s.app.start(a));
    if (edited)
        s.type("mine ");
    // The answer is queued before the change so that the prompt raised by the watcher finds it.
    s.answer(answer);
    writeTheirs(a, "theirs\n");
    // The watcher reports the change asynchronously, so the test waits for the prompt instead of
    // checking at once.
    QTRY_COMPARE(s.app.messages.shown().size(), 1);
    const QString prompt = s.app.messages.prompts().first();
    QVERIFY2(prompt.contains("changed by another program"), qPrintable(prompt));
    // The warning that edits would be replaced appears only when there are edits to lose.
    QCOMPARE(prompt.contains("would be replaced"), edited);
    QCOMPARE(s.app.messages.shown().first().style, int(modMain::vbYesNo + modMain::vbQuestion));
    QTRY_COMPARE(s.text(), shown);
    // The document stays modified only when edits were kept. Yes reloads the file, and an unedited
    // file stays unmodified with either answer.
    QCOMPARE(s.form().document().IsModified(), edited && answer != modMain::vbYes);
    // Told once: the same change is not told again.
    QTest::qWait(200);
    QCOMPARE(s.app.messages.shown().size(), 1);
    // Neither answer writes the file, so it still holds theirs.
    QCOMPARE(TempAppFolder::read(a), QByteArray("theirs\n"));
}

void tst_ChangedOnDisk::saveAsksBeforeWritingOverTheChange_data()
{
    QTest::addColumn<short>("answer");
    QTest::addColumn<QByteArray>("onDisk"); // the file afterwards
    QTest::addColumn<bool>("savedElsewhere");
    // Yes writes the edited text over theirs. No keeps theirs and writes ours to the file chosen
    // in the dialog. Cancel writes nothing.
    QTest::newRow("Yes: replaced") << short(modMain::vbYes) << QByteArray("mine alpha\n") << false;
    QTest::newRow("No: theirs kept, ours saved as") << short(modMain::vbNo) << QByteArray("theirs\n") << true;
    QTest::newRow("Cancel: nothing written") << short(modMain::vbCancel) << QByteArray("theirs\n") << false;
}

void tst_ChangedOnDisk::saveAsksBeforeWritingOverTheChange()
{
    QFETCH(short, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, savedElsewhere);
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    QVERIFY(s.app.start(a));
    s.type("mine ");
    // The watcher's offer comes first; the text is kept.
    s.answer(modMain::vbNo);
    writeTheirs(a, "theirs\n");
    QTRY_COMPARE(s.app.messages.shown().size(), 1);
    // Cleared so that the first prompt checked below is the save's question, not the watcher's
    // offer.
    s.app.messages.clear();
    const QString other = s.app.folder.file("docs/mine.txt");
    // The chosen path is used by the No row, where ours is saved as mine.txt; the other rows
    // expect no file there.
    s.dialogs.choose(other);
    s.answer(answer);
    s.trigger("nnuSave");

    QVERIFY(s.app.messages.prompts().value(0).contains("changed by another program since"));
    QCOMPARE(TempAppFolder::read(a), onDisk);
    QCOMPARE(QFileInfo::exists(other), savedElsewhere);
    if (savedElsewhere)
        QCOMPARE(TempAppFolder::read(other), QByteArray("mine alpha\n"));
    // Only Cancel leaves unsaved edits, since Yes saves in place and No saves elsewhere.
    QCOMPARE(s.form().document().IsModified(), answer == modMain::vbCancel);
}

QTEST_MAIN(tst_ChangedOnDisk)
#include "tst_changedondisk.moc"
