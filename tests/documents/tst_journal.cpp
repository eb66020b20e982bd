/*
 * Tests the journal of unsaved edits. JournalFile encodes a header naming the base file with its
 * size and content hash, followed by insert and delete records, each with a checksum. Read parses
 * this back and drops a torn or damaged tail, and Apply replays the edits onto base bytes. Through
 * FileSession and TwoDocuments the tests edit a running form, flush its journal and check three
 * things: rebuilding from the base gives the editor's text, every command that puts the text on
 * disk removes the journal, and start-up either offers, sets aside or leaves alone the journals it
 * finds. journalBytes, insertAt and deleteAt build journals by hand so damage can be placed at
 * exact bytes.
 */
#include "FileSession.h"
#include "TwoDocuments.h"

#include "app/Shutdown.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/JournalFile.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The journal of unsaved edits: what it holds while a document is edited, the commands that end
// it, and what start-up does with one that a copy of the program which died left behind.
class tst_Journal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsRebuildTheText_data();
    void editsRebuildTheText();
    void textOnDiskEndsTheJournal_data();
    void textOnDiskEndsTheJournal();
    void tornLastRecordIsDropped();
    void leftJournalAtStart_data();
    void leftJournalAtStart();
    void journalOfRunningCopyIsLeftAlone();
    void recoveredTextGoesOnInTheSameJournal();
    void damagedRecordInTheMiddleIsToldAndKept();
    void failedSaveKeepsTheJournal();
    void recordChecksumIsTheUsualCrc32_data();
    void recordChecksumIsTheUsualCrc32();
};

namespace {

// Lists every file in the document folder ending in JournalFile::kSuffix; an empty list means no
// journal is left.
QStringList journals()
{
    return QDir(AppPaths::DocumentFolder())
        .entryList({QStringLiteral("*") + QLatin1String(JournalFile::kSuffix)}, QDir::Files);
}

// What the document's journal rebuilds, from the bytes given as its base.
QByteArray rebuilt(frmMain& form, QByteArray base, JournalFile::Contents* read = nullptr)
{
    // Flushes first so that records still buffered reach the file before it is read. Returns the
    // marker "<no journal>" when the file does not parse or its edits do not apply, so a QCOMPARE
    // against the editor text fails with a readable value.
    form.document().FlushJournal();
    const JournalFile::Contents contents = JournalFile::Read(TempAppFolder::read(form.document().JournalPath()));
    if (read)
        *read = contents;
    if (!contents.valid || !JournalFile::Apply(contents.edits, &base))
        return "<no journal>";
    return base;
}

// Builds a journal the way the tests expect one on disk: a header for path and base, with the
// base's size and hash, then one record per edit in list order.
QByteArray journalBytes(const QString& path, const QByteArray& base, const QList<JournalFile::Edit>& edits)
{
    QByteArray bytes = JournalFile::EncodeHeader(
        JournalFile::Base{path, "as-read", base.size(), JournalFile::ContentHash(base)});
    for (const JournalFile::Edit& edit : edits)
        bytes += edit.insert ? JournalFile::EncodeInsert(edit.position, edit.bytes)
                             : JournalFile::EncodeDelete(edit.position, edit.length);
    return bytes;
}

JournalFile::Edit insertAt(qint64 position, const QByteArray& bytes)
{
    // The length is taken from the bytes, so an insert's length always matches its text.
    return JournalFile::Edit{true, position, bytes.size(), bytes};
}

JournalFile::Edit deleteAt(qint64 position, qint64 length)
{
    // A delete carries no bytes; only its position and length matter.
    return JournalFile::Edit{false, position, length, {}};
}

} // namespace

void tst_Journal::editsRebuildTheText_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::newRow("plain text") << QByteArray("alpha\nbeta\n");
    // The explicit size keeps the bytes that follow the embedded NUL.
    QTest::newRow("not UTF-8, CR LF and NUL") << QByteArray("caf\xe9\r\nna\xefve\0end\r\n", 18);
    QByteArray big;
    // Grows to at least 4 MiB, so the size check below shows that the journal tracks the edits and
    // not the document.
    for (int i = 0; big.size() < 4 * 1024 * 1024; ++i)
        big += "line " + QByteArray::number(i) + " of a document of a few megabytes\n";
    QTest::newRow("a few megabytes") << big;
}

void tst_Journal::editsRebuildTheText()
{
    QFETCH(QByteArray, original);
    FileSession s;
    const QString a = s.document("a.txt", original);
    QVERIFY(s.app.start(a));
    frmMain& form = s.form();
    // No journal exists before the first edit.
    QVERIFY(form.document().JournalPath().isEmpty());

    // Typed keys, a selection replaced with bytes, a deletion across a line end, undo and redo.
    s.type("typed ");
    form.rtfMain->SetSelStart(2);
    form.rtfMain->SetSelLength(3);
    form.rtfMain->SetSelBytes("\xff\r\n");
    QTest::keyClick(form.rtfMain->editorWidget(), Qt::Key_End);
    QTest::keyClick(form.rtfMain->editorWidget(), Qt::Key_Backspace);
    QTest::keyClick(form.rtfMain->editorWidget(), Qt::Key_Return);
    form.rtfMain->Undo();
    form.rtfMain->Undo();
    form.rtfMain->Redo();
    // Two ranges are replaced in one call; the records it writes must still rebuild the same
    // bytes.
    form.rtfMain->ReplaceRanges({{0, 1}, {4, 2}}, QStringLiteral("\u00e9"));

    JournalFile::Contents contents;
    // The base is ShownText(original), not the raw bytes: the header records the size of the text
    // as the editor holds it.
    QCOMPARE(rebuilt(form, ShownText(original), &contents), s.text());
    QCOMPARE(contents.base.path, a);
    QCOMPARE(contents.base.size, qint64(ShownText(original).size()));
    QVERIFY(QFileInfo(form.document().JournalPath()).absolutePath() == AppPaths::DocumentFolder());
    // The journal grows with the edits, not with the document.
    QVERIFY2(QFileInfo(form.document().JournalPath()).size() < 2048,
             qPrintable(QString::number(QFileInfo(form.document().JournalPath()).size())));
}

void tst_Journal::textOnDiskEndsTheJournal_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<short>("answer"); // to the save question, when one comes
    QTest::newRow("Save") << QByteArray("nnuSave") << short(0);
    QTest::newRow("Save As") << QByteArray("mnuSaveAs") << short(0);
    QTest::newRow("Close, No") << QByteArray("mnuClose") << short(modMain::vbNo);
    QTest::newRow("Clear, No") << QByteArray("mnuClear") << short(modMain::vbNo);
    QTest::newRow("New, Yes") << QByteArray("mnuNewDocument") << short(modMain::vbYes);
    // switch, exit and session end are not menu names; the test maps them to a tree click, closing
    // the form and endSession.
    QTest::newRow("switch in the tree") << QByteArray("switch") << short(0);
    QTest::newRow("Exit, No") << QByteArray("exit") << short(modMain::vbNo);
    QTest::newRow("session end") << QByteArray("session end") << short(0);
}

void tst_Journal::textOnDiskEndsTheJournal()
{
    QFETCH(QByteArray, command);
    QFETCH(short, answer);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth(true));
    frmMain& form = docs.form();
    docs.type("XY");
    // Flushed so the single journal is on disk before the command runs.
    form.document().FlushJournal();
    QCOMPARE(journals().size(), 1);

    if (answer)
        docs.app.messages.answer(answer);
    // A file name ready for any command that asks for one, such as Save As.
    docs.chosen << docs.app.folder.file("docs/copy.txt");
    if (command == "switch") {
        docs.click(docs.b);
    } else if (command == "exit") {
        form.close();
    } else if (command == "session end") {
        form.endSession();
        // At session end the current text, XYalpha\n, is written to bu_.tmp in the document
        // folder, and the journal is removed as well.
        QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("bu_.tmp")), QByteArray("XYalpha\n"));
    } else {
        form.menuItem(QString::fromLatin1(command))->trigger();
    }
    QVERIFY2(journals().isEmpty(), qPrintable(journals().join(", ")));
    QVERIFY(form.document().JournalPath().isEmpty());
    // The next edit starts a new journal from the text as it now stands.
    if (command != "exit" && command != "session end") {
        const QByteArray now = docs.text();
        docs.type("Z");
        // The new journal's base is the text as it stood before Z, not the original file.
        QCOMPARE(rebuilt(form, now), docs.text());
    }
}

void tst_Journal::tornLastRecordIsDropped()
{
    const QByteArray base = "one\r\ntwo\r\n";
    // Traced on the base: inserting é at 3 gives "one\xe9\r\ntwo\r\n", and deleting 2 bytes at 0
    // gives "e\xe9\r\ntwo\r\n", which is expected; the third record is the one cut or damaged.
    const QList<JournalFile::Edit> edits{insertAt(3, "\xe9"), deleteAt(0, 2), insertAt(5, "last words")};
    const QByteArray whole = journalBytes("/doc.txt", base, edits);
    const QByteArray withoutLast = journalBytes("/doc.txt", base, edits.mid(0, 2));
    QByteArray expected = base;
    QVERIFY(JournalFile::Apply(edits.mid(0, 2), &expected));

    // Cut at every byte of the last record, and with a byte of it changed.
    for (qsizetype cut = withoutLast.size(); cut < whole.size(); ++cut) {
        const JournalFile::Contents contents = JournalFile::Read(whole.first(cut));
        QVERIFY(contents.valid);
        QCOMPARE(contents.edits.size(), 2);
        // wholeBytes is the length that parsed as whole records, so a cut anywhere inside the
        // third record reports the size of withoutLast.
        QCOMPARE(contents.wholeBytes, qint64(withoutLast.size()));
        QByteArray text = base;
        QVERIFY(JournalFile::Apply(contents.edits, &text));
        QCOMPARE(text, expected);
    }
    QByteArray damaged = whole;
    // Changes one byte near the end, inside the last record, so that record no longer checks out
    // and only two edits read back.
    damaged[whole.size() - 6] = 'X';
    QCOMPARE(JournalFile::Read(damaged).edits.size(), 2);
    QCOMPARE(JournalFile::Read(whole).edits.size(), 3);
    // A header cut short holds no edit: the copy died as the journal began.
    for (qsizetype cut = 0; cut < withoutLast.indexOf("\x49") && cut < 30; ++cut)
        QVERIFY(!JournalFile::Read(whole.first(cut)).valid);
}

void tst_Journal::leftJournalAtStart_data()
{
    QTest::addColumn<QString>("base");   // "file", "changed file with backup", "changed file", "untitled"
    QTest::addColumn<QString>("journal"); // "whole", "torn", "header cut", "garbage"
    QTest::addColumn<short>("answer");
    QTest::addColumn<QByteArray>("shown"); // the editor's text after start-up
    QTest::addColumn<QString>("left");     // what is left of the journal: "journal", "kept", "none"
    // In each row, shown is the editor text after start-up, and left says what remains: the
    // journal still in use, a .kept copy, the untouched journal, or nothing.
    QTest::newRow("Yes") << "file" << "whole" << short(modMain::vbYes) << QByteArray("new alpha words\n")
                         << "journal";
    QTest::newRow("Yes, last record torn") << "file" << "torn" << short(modMain::vbYes) << QByteArray("new alpha\n")
                                           << "journal";
    QTest::newRow("No") << "file" << "whole" << short(modMain::vbNo) << QByteArray("changed\n") << "none";
    // Cancel leaves the journal byte for byte as it was, and nothing is recovered.
    QTest::newRow("Cancel: asked again next time") << "file" << "whole" << short(modMain::vbCancel)
                                                   << QByteArray("changed\n") << "left";
    QTest::newRow("Yes, file changed, backup copy as it was")
        << "changed file with backup" << "whole" << short(modMain::vbYes) << QByteArray("new alpha words\n")
        << "journal";
    // The file has changed and there is no copy of its old bytes, so the edits have no base; the
    // journal is set aside as .kept and an exclamation is shown.
    QTest::newRow("Yes, file changed, no copy as it was")
        << "changed file" << "whole" << short(modMain::vbYes) << QByteArray("changed\n") << "kept";
    QTest::newRow("untitled document, file gone") << "untitled" << "whole" << short(modMain::vbYes)
                                                  << QByteArray("new words") << "journal";
    QTest::newRow("header cut short: nothing to offer")
        << "file" << "header cut" << short(modMain::vbYes) << QByteArray("changed\n") << "none";
    QTest::newRow("not a journal") << "file" << "garbage" << short(modMain::vbYes) << QByteArray("changed\n")
                                   << "kept";
}

void tst_Journal::leftJournalAtStart()
{
    QFETCH(QString, base);
    QFETCH(QString, journal);
    QFETCH(short, answer);
    QFETCH(QByteArray, shown);
    QFETCH(QString, left);
    FileSession s;
    // An untitled document has an empty base, and its journal names a path that is never written.
    const QByteArray original = base == "untitled" ? QByteArray() : QByteArray("alpha\n");
    const QString doc = base == "untitled" ? s.app.folder.file("Res_/untitled_010126-120000.pyxn")
                                           : s.document("a.txt", original);
    if (base == "changed file with backup")
        s.app.folder.write("Res_/a.txt.pyxn", original);
    // Traced on "alpha\n": "new " at 0 gives "new alpha\n", then " words" at 9 gives "new alpha
    // words\n". The untitled row gives "new words" on an empty base.
    const QList<JournalFile::Edit> edits = base == "untitled"
                                               ? QList<JournalFile::Edit>{insertAt(0, "new words")}
                                               : QList<JournalFile::Edit>{insertAt(0, "new "), insertAt(9, " words")};
    QByteArray bytes = journalBytes(doc, original, edits);
    if (journal == "torn")
        bytes.chop(3);
    else if (journal == "header cut")
        bytes.truncate(12);
    else if (journal == "garbage")
        bytes = "this is no journal at all";
    const QString journalPath = s.app.folder.write("Res_/edits-left.pyxj", bytes);
    // Only the first row's file still holds the bytes the journal's edits apply to.
    if (base != "untitled" && base != "file")
        s.app.folder.write("docs/a.txt", "changed\n");
    // The app starts with other.txt, so a recovered document can only come from the journal.
    const QString other = s.document("other.txt", "changed\n");
    s.answer(answer);
    QVERIFY(s.app.start(other));
    frmMain& form = s.form();

    const QStringList prompts = s.app.messages.prompts();
    // The question comes only when the journal parses as valid; a cut header and garbage never
    // ask.
    const bool asked = journal == "whole" || journal == "torn";
    QCOMPARE(!prompts.isEmpty() && prompts.first().contains("were never saved"), asked);
    if (asked) {
        QVERIFY2(prompts.first().contains(base == "untitled" ? QStringLiteral("an untitled document")
                                                             : QDir::toNativeSeparators(doc)),
                 qPrintable(prompts.first()));
        QCOMPARE(s.app.messages.shown().first().style, int(modMain::vbYesNoCancel + modMain::vbQuestion));
    }
    QCOMPARE(s.text(), shown);
    const bool recovered = left == "journal";
    // Recovered text differs from the file on disk, so it shows as modified; every other outcome
    // shows the file unedited.
    QCOMPARE(form.rtfMain->IsModified(), recovered);
    if (recovered) {
        QCOMPARE(form.document().Path(), doc);
        QCOMPARE(s.selectedKey(), doc);
        // The recovered document goes on writing to the journal it came from.
        QCOMPARE(form.document().JournalPath(), journalPath);
    }
    QCOMPARE(QFileInfo::exists(journalPath), recovered || left == "left");
    if (left == "left")
        QCOMPARE(TempAppFolder::read(journalPath), bytes);
    QCOMPARE(QFileInfo::exists(journalPath + ".kept"), left == "kept");
    if (left == "kept") {
        QCOMPARE(s.app.messages.shown().last().style, int(modMain::vbExclamation));
        QVERIFY(s.app.messages.prompts().last().contains(journalPath + ".kept"));
    }
    // The file the journal names is never written by a recovery.
    if (base == "file")
        QCOMPARE(TempAppFolder::read(doc), original);

    // Reported once: the next start says nothing.
    if (left != "journal" && left != "left") {
        form.close();
        // A fresh RunningApp on the same folder stands in for the next start of the program.
        RunningApp again;
        AppPaths::SetApplicationFolder(s.app.folder.path());
        QVERIFY(again.start(other));
        QVERIFY(again.messages.shown().isEmpty());
    }
}

void tst_Journal::journalOfRunningCopyIsLeftAlone()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QByteArray bytes = journalBytes(a, "alpha\n", {insertAt(0, "new ")});
    const QString journalPath = s.app.folder.write("Res_/edits-live.pyxj", bytes);
    // Another copy holds it, as a running copy holds the journal it writes.
    const int fd = ::open(QFile::encodeName(journalPath).constData(), O_RDONLY);
    // The lock is taken before start and released only after start returns, so start finds the
    // journal locked and must neither ask nor touch it.
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX) == 0);
    QVERIFY(s.app.start(a));
    ::close(fd);
    QVERIFY(s.app.messages.shown().isEmpty());
    QCOMPARE(TempAppFolder::read(journalPath), bytes);
    QCOMPARE(s.text(), QByteArray("alpha\n"));
}

void tst_Journal::recoveredTextGoesOnInTheSameJournal()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QByteArray bytes = journalBytes(a, "alpha\n", {insertAt(0, "new ")});
    // The trailing bytes do not form a whole record, so the journal ends in a torn tail.
    const QString journalPath = s.app.folder.write("Res_/edits-left.pyxj", bytes + "\x01torn");
    s.answer(modMain::vbYes);
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    QCOMPARE(s.text(), QByteArray("new alpha\n"));

    // More edits after the recovery go on in the same journal, after its last whole record.
    form.rtfMain->SetSelStart(form.rtfMain->TextLength());
    s.type("more");
    QCOMPARE(form.document().JournalPath(), journalPath);
    // Rebuilt from the original base: "more" follows "new " directly, so the torn tail cannot be
    // left in front of the new record.
    QCOMPARE(rebuilt(form, "alpha\n"), QByteArray("new alpha\nmore"));

    // Saving ends it.
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(a), QByteArray("new alpha\nmore"));
    QVERIFY(!QFileInfo::exists(journalPath));
    QVERIFY(journals().isEmpty());
}

void tst_Journal::damagedRecordInTheMiddleIsToldAndKept()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    // Traced: "new alpha\n", then " words" at 9 gives "new alpha words\n", then "<" at 0. With the
    // second record damaged, only the first applies.
    const QList<JournalFile::Edit> edits{insertAt(0, "new "), insertAt(9, " words"), insertAt(0, "<")};
    QByteArray bytes = journalBytes(a, "alpha\n", edits);
    // A byte of the second record's text changed: the third record, whole as it is, cannot apply.
    const qsizetype second = bytes.indexOf(" words");
    bytes[second + 2] = 'X';
    const QString journalPath = s.app.folder.write("Res_/edits-left.pyxj", bytes);
    s.answer(modMain::vbYes);
    QVERIFY(s.app.start());

    const QString prompt = s.app.messages.prompts().value(0);
    // The third record is whole but comes after the damaged one, so it counts as one later edit
    // that could not be read.
    QVERIFY2(prompt.contains("1 later edits could not be read"), qPrintable(prompt));
    QCOMPARE(s.text(), QByteArray("new alpha\n"));
    // The journal as it was is kept aside before the one going on is cut after its last good record.
    QCOMPARE(TempAppFolder::read(journalPath + ".damaged"), bytes);
    // Recovery goes on under the same journal path as the damaged file.
    QCOMPARE(s.form().document().JournalPath(), journalPath);
}

void tst_Journal::failedSaveKeepsTheJournal()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    QVERIFY(s.app.start(a));
    s.type("new ");
    // A file with no write bit at all is refused, even to the administrator.
    QCOMPARE(::chmod(QFile::encodeName(a).constData(), 0444), 0);
    // The save fails, and the prompt says so.
    s.trigger("nnuSave");
    QVERIFY(s.app.messages.prompts().join('\n').contains("could not save"));
    QCOMPARE(TempAppFolder::read(a), QByteArray("alpha\n"));
    QVERIFY(!s.form().document().JournalPath().isEmpty());
    // The journal stays in place and still rebuilds the unsaved text from the original base.
    QCOMPARE(rebuilt(s.form(), "alpha\n"), QByteArray("new alpha\n"));
}

QTEST_MAIN(tst_Journal)
// Journals left on disk by an earlier run carry this checksum in every record: another one would
// make their records read as damaged, and the edits in them lost.
void tst_Journal::recordChecksumIsTheUsualCrc32_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    // The CRC of no bytes is 0.
    QTest::newRow("nothing") << QByteArray() << 0u;
    QTest::newRow("one letter") << QByteArray("a") << 0xE8B7BE43u;
    QTest::newRow("the check string") << QByteArray("123456789") << 0xCBF43926u;
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // 256 byte values repeated 4096 times make exactly 1 MiB.
    QTest::newRow("a megabyte of every byte value") << everyByte.repeated(4096) << 0x04D0E435u;
}

void tst_Journal::recordChecksumIsTheUsualCrc32()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    QCOMPARE(JournalFile::Crc32(bytes), crc);
}

#include "tst_journal.moc"
