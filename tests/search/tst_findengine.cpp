/*
 * Each test starts the program on one document through FindSession, sets the dialog's inputs,
 * clicks its label buttons with the mouse, then checks the editor's text and selection, the
 * dialog's FoundPos, which label buttons are enabled and the messages recorded. FoundPos holds the
 * position of the last match, or -1 after a search that found nothing. Tests that expect a message
 * first clear the record, so verifyMessage finds exactly one. TextMatcher is also run on the raw
 * bytes and compared with the editor's own Find.
 */
#include "FindSession.h"

#include "search/TextMatcher.h"

#include <QFile>

// Find, Find Next, Replace and Replace All on the real editor: what they select and replace, the
// messages they show and the label buttons they enable.
class tst_FindEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot feeds rows to the test slot of the same name, which runs once per row.
    void notFound_data();
    void notFound();
    void findAndFindNextWalkThroughMatches();
    void trailingSpaceIsSearchedButNotSelected();
    void replaceMovesOnAfterTheInsertedText();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneEditorUndoStep();
    void emptySearchTextReplacesNothing_data();
    void emptySearchTextReplacesNothing();
    void positionsAndCountsPast16Bits();
    void positionsAgreeWithEditor_data();
    void positionsAgreeWithEditor();
};

void tst_FindEngine::notFound_data()
{
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("search");
    // The prompt is built from the search text as typed, so this trailing space also appears
    // before " not found".
    QTest::newRow("Find, missing text") << false << "zebra ";
    QTest::newRow("Find, empty text") << false << "";
    QTest::newRow("Find Next, missing text") << true << "zebra";
    QTest::newRow("Find Next, empty text") << true << "";
}

void tst_FindEngine::notFound()
{
    QFETCH(bool, next);
    QFETCH(QString, search);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one note\ntwo notes\n"));
    s.inputs("note");
    // A successful Find first enables Replace, so the checks below show that a failed search
    // disables it again.
    s.click(s.dialog().lblFind);
    QVERIFY(s.dialog().lblReplace->isEnabled());
    // Offset 12 lies on the second line; a caret there tells Find, which goes to 0, apart from
    // Find Next, which leaves it.
    s.editor().SetSelStart(12);

    // Only the not-found message may remain for verifyMessage to count.
    s.app.messages.clear();
    s.inputs(search);
    s.click(next ? s.dialog().lblFindNext : s.dialog().lblFind);
    verifyMessage(s, search + " not found in current document.", 64, "Search text not found", true);
    QCOMPARE(s.dialog().FoundPos, -1);
    QVERIFY(!s.dialog().lblReplace->isEnabled());
    QVERIFY(!s.dialog().lblReplaceAll->isEnabled());
    // Find goes to the top; Find Next leaves the caret where it was.
    QCOMPARE(s.editor().SelStart(), next ? 12 : 0);
    // The message is logged, so the error log file holds its text.
    QVERIFY(TempAppFolder::read(AppPaths::ErrorLogPath()).contains(" not found in current document."));
}

void tst_FindEngine::findAndFindNextWalkThroughMatches()
{
    FindSession s;
    // Case is ignored by default, so "Note", "note" and the start of "notes" match at 0, 5 and 10.
    QVERIFY(s.start("doc.txt", "Note note notes"));
    frmFind& d = s.dialog();
    s.inputs("note");
    s.click(d.lblFind);
    QCOMPARE(d.FoundPos, 0);
    QCOMPARE(s.editor().SelText(), QStringLiteral("Note"));
    QVERIFY(d.lblReplace->isEnabled() && d.lblReplaceAll->isEnabled());
    s.click(d.lblFindNext);
    QCOMPARE(d.FoundPos, 5);
    s.click(d.lblFindNext);
    QCOMPARE(d.FoundPos, 10);
    QVERIFY(s.messages().isEmpty());

    // A fourth Find Next runs past the last match: FoundPos becomes -1 and one message is shown.
    s.click(d.lblFindNext);
    QCOMPARE(d.FoundPos, -1);
    QCOMPARE(s.messages().size(), 1);
    QVERIFY(!d.lblReplace->isEnabled());
    // After nothing was found the next Find Next starts at the top again, and enables nothing.
    s.click(d.lblFindNext);
    QCOMPARE(d.FoundPos, 0);
    QCOMPARE(s.editor().SelLength(), 4);
    QVERIFY(!d.lblReplace->isEnabled());

    // With both boxes ticked "Note" fails the case and "notes" fails the whole word, leaving only
    // offset 5.
    s.inputs("note", QString(), true, true);
    s.click(d.lblFind);
    QCOMPARE(d.FoundPos, 5);
}

void tst_FindEngine::trailingSpaceIsSearchedButNotSelected()
{
    FindSession s;
    // "notes" at 0 has no space after "note", so "note " first matches at 6, and only its four
    // letters are selected.
    QVERIFY(s.start("doc.txt", "notes note x"));
    s.inputs("note ");
    s.click(s.dialog().lblFind);
    QCOMPARE(s.dialog().FoundPos, 6);
    QCOMPARE(s.editor().SelStart(), 6);
    QCOMPARE(s.editor().SelLength(), 4);
}

void tst_FindEngine::replaceMovesOnAfterTheInsertedText()
{
    FindSession s;
    // Replacing "a" with "ba" gives "ba a a"; the next search starts after the inserted text, so
    // the "a" inside "ba" at 1 is skipped and the next match is at 3.
    QVERIFY(s.start("doc.txt", "a a a"));
    frmFind& d = s.dialog();
    s.inputs("a", "ba");
    s.click(d.lblFind);
    s.click(d.lblReplace);
    QCOMPARE(s.text(), QByteArray("ba a a"));
    QCOMPARE(d.FoundPos, 3);
    QCOMPARE(s.editor().SelStart(), 3);
    QCOMPARE(s.editor().SelLength(), 1);
    s.click(d.lblReplace);
    s.click(d.lblReplace);
    QCOMPARE(s.text(), QByteArray("ba ba ba"));
    // Replace past the last match shows no message, unlike Find Next, and disables Replace and
    // Replace All.
    QCOMPARE(d.FoundPos, -1);
    QVERIFY(!d.lblReplace->isEnabled() && !d.lblReplaceAll->isEnabled());
    QVERIFY(s.messages().isEmpty());
    QCOMPARE(d.focusWidget(), d.Text1);

    // With nothing selected the replacement goes in at the caret.
    s.editor().SetSelStart(0);
    // Replace is disabled by now, so it is enabled by hand to reach the caret case.
    d.lblReplace->setEnabled(true);
    s.click(d.lblReplace);
    QCOMPARE(s.text(), QByteArray("baba ba ba"));
}

void tst_FindEngine::replaceAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QByteArray>("result");
    // The number of replacements that the "item(s) replaced." message must report.
    QTest::addColumn<int>("count");

    QTest::newRow("selected match and two more") << QByteArray("aXaXa") << "a"
                                                 << "z" << false << QByteArray("zXzXz") << 3;
    QTest::newRow("no second match") << QByteArray("a b") << "a"
                                     << "z" << false << QByteArray("z b") << 1;
    // Searching again inside the inserted "ba" would never finish; three replacements show the
    // search moves past it.
    QTest::newRow("replacement contains the search text") << QByteArray("aXaXa") << "a"
                                                          << "ba" << false << QByteArray("baXbaXba") << 3;
    QTest::newRow("empty replacement deletes") << QByteArray("one two one two one") << "one"
                                               << "" << false << QByteArray(" two  two ") << 3;
    // All three adjacent matches go, leaving an empty document.
    QTest::newRow("empty replacement, adjacent matches") << QByteArray("aaa") << "a"
                                                         << "" << false << QByteArray() << 3;
    // The lower-case search matches the upper-case umlaut as well, since case is ignored.
    QTest::newRow("umlauts of both cases") << QByteArray("\xc3\x84 \xc3\xa4") << QString::fromUtf8("\xc3\xa4")
                                           << "o" << false << QByteArray("o o") << 2;
    QTest::newRow("whole words only") << QByteArray("note notes Note") << "note"
                                      << "x" << true << QByteArray("x notes x") << 2;
    // The length argument keeps the NUL byte in both arrays; CR LF, the high byte and the NUL
    // around each match must survive.
    QTest::newRow("bytes around the matches kept") << QByteArray("a\r\n\xff"
                                                                 "a\0a",
                                                                 7)
                                                   << "a"
                                                   << "b" << false
                                                   << QByteArray("b\r\n\xff"
                                                                 "b\0b",
                                                                 7)
                                                   << 3;
    // Latin-1 letters and a UTF-8 sequence cut off before the matches: every byte is kept.
    QTest::newRow("text that is not UTF-8") << QByteArray("caf\xe9 \xe2\x82 cat; na\xefve cat") << "cat"
                                            << "dog" << false
                                            << QByteArray("caf\xe9 \xe2\x82 dog; na\xefve dog") << 2;
}

void tst_FindEngine::replaceAll()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(bool, wholeWord);
    QFETCH(int, count);
    FindSession s;
    QVERIFY(s.start("doc.txt", text));
    // A file with a NUL byte says when it opens that it is shown as its bytes.
    QCOMPARE(s.messages().size(), text.contains('\0') ? 1 : 0);
    s.app.messages.clear();
    frmFind& d = s.dialog();
    s.inputs(search, replacement, false, wholeWord);
    s.click(d.lblFind);
    s.click(d.lblReplaceAll);
    QFETCH(QByteArray, result);
    QCOMPARE(s.text(), ShownText(result));
    // The count in the message is the number of matches replaced, in every row.
    verifyMessage(s, QString::number(count) + " item(s) replaced.", 64, "Done", true);
    QVERIFY(!d.lblReplace->isEnabled() && !d.lblReplaceAll->isEnabled());
    QCOMPARE(d.FoundPos, -1);
    QVERIFY(s.editor().IsModified());
    QCOMPARE(d.focusWidget(), d.Text1);
}

void tst_FindEngine::replaceAllIsOneEditorUndoStep()
{
    FindSession s;
    const QByteArray original("x a\r\na \xfe a\n");
    QVERIFY(s.start("doc.txt", original));
    // A typed edit before Replace All gives the editor an earlier undo step to tell apart from it.
    s.editor().SetSelStart(0);
    s.editor().SetSelText(QStringLiteral("typed "));
    const QByteArray typed = s.text();
    s.inputs("a", "bee");
    s.click(s.dialog().lblFind);
    s.click(s.dialog().lblReplaceAll);
    QCOMPARE(s.text(), ShownText("typed x bee\r\nbee \xfe bee\n"));
    // One Undo returns to the typed text, not the original: all replacements were a single step,
    // and the typed edit was not merged into it.
    s.editor().Undo();
    QCOMPARE(s.text(), typed);
    s.editor().Redo();
    QCOMPARE(s.text(), ShownText("typed x bee\r\nbee \xfe bee\n"));
}

// The same check runs for Replace and for Replace All.
void tst_FindEngine::emptySearchTextReplacesNothing_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("Replace") << false;
    QTest::newRow("Replace All") << true;
}

void tst_FindEngine::emptySearchTextReplacesNothing()
{
    QFETCH(bool, all);
    FindSession s;
    QVERIFY(s.start("doc.txt", "abc"));
    frmFind& d = s.dialog();
    s.inputs("b", "x");
    s.click(d.lblFind);
    // Clearing the search text after a Find leaves Replace enabled, so the click reaches the
    // empty-search path.
    d.Text1->clear();
    s.click(all ? d.lblReplaceAll : d.lblReplace);
    QCOMPARE(s.text(), QByteArray("abc"));
    QVERIFY(s.messages().isEmpty());
    QVERIFY(!d.lblUndo->isEnabled());
    // No backup was written for the document, and Undo stays disabled.
    QVERIFY(!QFile::exists(modFind::ReplaceBackupPath(s.form().document().Path())));
}

void tst_FindEngine::positionsAndCountsPast16Bits()
{
    FindSession s;
    // The match lies at 40000 + 1 = 40001, past 32767, the largest signed 16-bit value.
    QVERIFY(s.start("doc.txt", QByteArray(40000, 'a') + " needle"));
    frmFind& d = s.dialog();
    s.inputs("needle");
    s.click(d.lblFind);
    QCOMPARE(d.FoundPos, 40001);
    s.click(d.lblFindNext);
    // There is one "needle" only, so Find Next finds nothing.
    QCOMPARE(d.FoundPos, -1);

    s.app.messages.clear();
    s.inputs("a", "bb");
    s.click(d.lblFind);
    s.click(d.lblReplaceAll);
    // Both the count and the final size exceed 16 bits: 40000 two-byte replacements plus " needle"
    // give 80000 + 7 = 80007 bytes.
    verifyMessage(s, "40000 item(s) replaced.", 64, "Done", true);
    QCOMPARE(s.text().size(), 80007);
}

void tst_FindEngine::positionsAgreeWithEditor_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each text ends in " x" after bytes of a different kind, so the position of "x" checks that
    // the editor, TextMatcher and the dialog count such bytes alike.
    QTest::newRow("multi-byte") << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80 x");
    QTest::newRow("invalid lead bytes") << QByteArray("\x80\xff\xc0\xc1 x");
    QTest::newRow("truncated sequences") << QByteArray("\xe2\x82 \xf0\x9f\x98 \xc3 x");
    QTest::newRow("overlong and surrogate") << QByteArray("\xe0\x80\xaf \xed\xa0\x80 \xf4\x90\x80\x80 x");
    // The length argument keeps the NUL byte and the bytes after it.
    QTest::newRow("line ends and NUL") << QByteArray("a\r\nb\rc\n\0\xc3\xa4\r\n x", 14);
}

void tst_FindEngine::positionsAgreeWithEditor()
{
    QFETCH(QByteArray, text);
    FindSession s;
    QVERIFY(s.start("doc.txt", text));
    const int editor = s.editor().Find(QStringLiteral("x"), 0, -1, TextMatcher::MatchCase);
    // A position above 0 shows the editor found "x" after the leading bytes rather than at the
    // start.
    QVERIFY(editor > 0);
    // TextMatcher searches the file's raw bytes with no options and must land on the editor's
    // position.
    QCOMPARE(TextMatcher(text, QStringLiteral("x"), 0).find(0), editor);
    s.inputs("x");
    s.click(s.dialog().lblFind);
    QCOMPARE(s.dialog().FoundPos, editor);
    QCOMPARE(s.editor().SelText(), QStringLiteral("x"));
}

QTEST_MAIN(tst_FindEngine)
#include "tst_findengine.moc"
