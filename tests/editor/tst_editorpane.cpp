/*
 * Starts the full application on files written to a temporary folder and checks the editor pane as
 * a user meets it. The checks cover exact loading of any bytes, the line end Enter inserts,
 * positions counted in characters rather than bytes, Find, replacing the selection, which keys
 * reach the menu rather than the editing component, and the clipboard commands. Tests reach the
 * pane through the main form's rtfMain and the component through editorWidget, giving it focus
 * before sending keys. Menu commands run by triggering the form's named actions, and any messages
 * shown are read back from the running app.
 */
#include "RunningApp.h"

#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// Every byte value, invalid UTF-8, NUL bytes, every kind of line end and no final line end.
QByteArray awkwardBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Each kind of line end next to the others, including a lone CR directly before a CR LF pair.
    bytes += "\r\nwindows\nunix\rmac\r\n\r\r\n\n";
    bytes += "caf\xc3\xa9 \xff\xfe broken \xc3 utf-8 \x00 nul\x00";
    bytes += "last line without an end";
    return bytes;
}

QWidget* editorWidget(frmMain& form) { return form.rtfMain->editorWidget(); }

// Types text as a keyboard layout with those characters would: a key press carrying each one.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // With Qt::Key_unknown the component has only the event's text to insert.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}
} // namespace

class tst_EditorPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void awkwardBytesRoundTrip();
    void enterUsesTheDocumentsLineEnd_data();
    void enterUsesTheDocumentsLineEnd();
    void positionsCountCharacters();
    void positionsCountCharactersOnceTextGoesBeyondAscii_data();
    void positionsCountCharactersOnceTextGoesBeyondAscii();
    void findSelectsAndReturnsStart_data();
    void findSelectsAndReturnsStart();
    void selTextReplacesSelection();
    void deleteKeyStillDeletesInTheEditor();
    void menuKeysReachTheMenu_data();
    void menuKeysReachTheMenu();
    void ctrlVPastesOnce();
    void copyWithoutSelectionIsReported();
    void copyAndCutKeepTheExactBytes_data();
    void copyAndCutKeepTheExactBytes();
    void scrollBarFitsTheTextOnceItIsPainted();
};

void tst_EditorPane::awkwardBytesRoundTrip()
{
    RunningApp app;
    const QByteArray bytes = awkwardBytes();
    // The loop's 0 byte guarantees the file really holds a NUL.
    QVERIFY(bytes.contains('\0'));
    const QString path = app.folder.write("awkward.bin", bytes);
    QVERIFY(app.start(path));
    // The editor must hold exactly ShownText of the file's bytes.
    QCOMPARE(app.form().rtfMain->TextBytes(), ShownText(bytes));
    // Loading again from what the editor holds changes nothing either.
    app.form().rtfMain->SetTextBytes(app.form().rtfMain->TextBytes());
    QCOMPARE(app.form().rtfMain->TextBytes(), ShownText(bytes));
}

void tst_EditorPane::enterUsesTheDocumentsLineEnd_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("lineEnd");
    // The first line end in the document decides, and the later, different ones do not.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\nc") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("a\nb\r\nc") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("a\rb\nc") << QByteArray("\r");
    // A document without any line end gets LF here.
    QTest::newRow("none: the platform's") << QByteArray("abc") << QByteArray("\n");
}

void tst_EditorPane::enterUsesTheDocumentsLineEnd()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, lineEnd);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", document)));
    EditorPane& editor = *app.form().rtfMain;
    // With the caret at the end, the new line end is appended after all the bytes.
    editor.SetSelStart(editor.TextLength());
    editorWidget(app.form())->setFocus();
    QTest::keyClick(editorWidget(app.form()), Qt::Key_Return);
    QCOMPARE(editor.TextBytes(), document + lineEnd);
}

void tst_EditorPane::positionsCountCharacters()
{
    RunningApp app;
    // "é" is two bytes in UTF-8 but one character; CR LF is two characters.
    QVERIFY(app.start(app.folder.write("doc.txt", "\xc3\xa9t\xc3\xa9\r\nabc")));
    EditorPane& editor = *app.form().rtfMain;
    // Eight characters: é, t, é, CR, LF, a, b, c.
    QCOMPARE(editor.TextLength(), 8);
    editor.SetSelStart(6);
    editor.SetSelLength(2);
    QCOMPARE(editor.SelText(), QStringLiteral("bc"));
    QCOMPARE(editor.SelStart(), 6);
    QCOMPARE(editor.GetLineFromChar(6), 1);
    QCOMPARE(editor.LineIndex(1), 5);
    QCOMPARE(editor.LineCount(), 2);
}

void tst_EditorPane::positionsCountCharactersOnceTextGoesBeyondAscii_data()
{
    // A text of ASCII counts characters as bytes; the first character beyond ASCII, however it
    // arrives, must make every position after it count characters again.
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << "typed";
    QTest::newRow("replacing the selection") << "replaced";
    QTest::newRow("whole text replaced") << "whole";
    QTest::newRow("put back by Redo") << "redo";
    QTest::newRow("file read in pieces, the accent in the last") << "load";
}

void tst_EditorPane::positionsCountCharactersOnceTextGoesBeyondAscii()
{
    QFETCH(QString, how);
    RunningApp app;
    QByteArray ascii;
    // Lines of "line N" with CR LF, up to 200 bytes. For the load row the text runs at least 4096
    // bytes past LoadChunkBytes, so the accent lands in a later piece of the file.
    for (int line = 0; ascii.size() < (how == "load" ? EditorPane::LoadChunkBytes + 4096 : 200); ++line)
        ascii += "line " + QByteArray::number(line) + "\r\n";
    const QByteArray accent = "\xc3\xa9";
    // Only the load row has the accent in the file. The others start from pure ASCII and add it by
    // editing at position 10.
    QVERIFY(app.start(app.folder.write("doc.txt", how == "load" ? ascii + accent + "\r\nend" : ascii)));
    EditorPane& editor = *app.form().rtfMain;
    QWidget* widget = editorWidget(app.form());
    widget->setFocus();
    editor.SetSelStart(10);
    if (how == "typed") {
        typeText(widget, QStringLiteral("\u00e9\u00e9"));
    } else if (how == "replaced") {
        // Three characters replaced by two shortens the text by one.
        editor.SetSelLength(3);
        editor.SetSelText(QStringLiteral("\u00e9\u00e9"));
    } else if (how == "whole") {
        editor.ReplaceTextBytes(ascii.left(10) + accent + accent + ascii.mid(10));
    } else if (how == "redo") {
        typeText(widget, QStringLiteral("\u00e9\u00e9"));
        editor.Undo();
        // Undo must restore the pure ASCII text, so the accents can only return through the menu's
        // Redo.
        QCOMPARE(editor.TextBytes(), ascii);
        app.form().menuItem("mnuRedo")->trigger();
    }
    // Expected positions come from the text decoded to UTF-16, where each accent is one QChar and
    // CR LF is two.
    const QString text = QString::fromUtf8(editor.TextBytes());
    QVERIFY(text.contains(QChar(0xe9)));
    QCOMPARE(editor.TextLength(), int(text.size()));
    // Positions before, between and after the accents, then near the middle and the end, each
    // selecting two characters.
    for (int at : {0, 9, 11, 12, 13, int(text.size()) / 2, int(text.size()) - 3}) {
        editor.SetSelStart(at);
        editor.SetSelLength(2);
        QCOMPARE(editor.SelStart(), at);
        QCOMPARE(editor.SelText(), text.mid(at, 2));
        const int line = editor.GetLineFromChar(at);
        // A line starts one past the last LF before the position, since every line here ends in CR
        // LF.
        QCOMPARE(editor.LineIndex(line), int(text.left(at).lastIndexOf(QLatin1Char('\n')) + 1));
    }
}

void tst_EditorPane::findSelectsAndReturnsStart_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("found");
    // Text: "Alpha alphabet alpha"
    QTest::newRow("any case") << "alpha" << 0 << 0 << 0;
    // Per the row names, option 4 matches case and 2 matches whole words. Matching case skips
    // Alpha at 0 and finds the start of alphabet at 6.
    QTest::newRow("match case") << "alpha" << 0 << 4 << 6;
    // Starting at 1 skips Alpha, and whole words skip alphabet at 6, leaving alpha at 15.
    QTest::newRow("whole word") << "alpha" << 1 << 2 << 15;
    QTest::newRow("from a start") << "alpha" << 7 << 0 << 15;
    QTest::newRow("missing") << "gamma" << 0 << 0 << -1;
}

void tst_EditorPane::findSelectsAndReturnsStart()
{
    QFETCH(QString, needle);
    QFETCH(int, start);
    QFETCH(int, options);
    QFETCH(int, found);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "Alpha alphabet alpha")));
    EditorPane& editor = *app.form().rtfMain;
    // The caret is set to 3 first, so a failed Find can be shown to leave the selection where it
    // was.
    editor.SetSelStart(3);
    QCOMPARE(editor.Find(needle, start, -1, options), found);
    if (found >= 0) {
        QCOMPARE(editor.SelStart(), found);
        QCOMPARE(editor.SelText().toLower(), needle.toLower());
    } else {
        QCOMPARE(editor.SelStart(), 3);
    }
}

void tst_EditorPane::selTextReplacesSelection()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "one two three")));
    EditorPane& editor = *app.form().rtfMain;
    editor.SetSelStart(4);
    editor.SetSelLength(3);
    // The three characters of "two" become two new ones, leaving the caret at 4 + 2 = 6 with
    // nothing selected.
    editor.SetSelText(QStringLiteral("2\u00e9"));
    QCOMPARE(editor.Text(), QStringLiteral("one 2\u00e9 three"));
    QCOMPARE(editor.SelStart(), 6);
    QCOMPARE(editor.SelLength(), 0);
}

void tst_EditorPane::deleteKeyStillDeletesInTheEditor()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "abc")));
    // The spy shows that the menu's Delete was not triggered: the editor handled the key alone.
    QSignalSpy menuDelete(app.form().menuItem("mnuDelete"), &QAction::triggered);
    app.form().rtfMain->SetSelStart(1);
    editorWidget(app.form())->setFocus();
    QTest::keyClick(editorWidget(app.form()), Qt::Key_Delete);
    QCOMPARE(app.form().rtfMain->TextBytes(), QByteArray("ac"));
    QCOMPARE(menuDelete.count(), 0);
}

void tst_EditorPane::menuKeysReachTheMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Keys the editing component binds to commands of its own.
    QTest::newRow("Line numbers, Ctrl+L") << "mnuLNumber" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("WordWrap, Ctrl+W") << "mnuWordWrap" << int(Qt::Key_W) << int(Qt::ControlModifier);
    QTest::newRow("Redo, Ctrl+R") << "mnuRedo" << int(Qt::Key_R) << int(Qt::ControlModifier);
    QTest::newRow("Clear, Shift+Del") << "mnuClear" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Select All, Ctrl+A") << "mnuSelectAll" << int(Qt::Key_A) << int(Qt::ControlModifier);
}

void tst_EditorPane::menuKeysReachTheMenu()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "text")));
    QSignalSpy triggered(app.form().menuItem(item), &QAction::triggered);
    editorWidget(app.form())->setFocus();
    QTest::keyClick(editorWidget(app.form()), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Each key must trigger its menu item exactly once.
    QCOMPARE(triggered.count(), 1);
}

void tst_EditorPane::ctrlVPastesOnce()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "ab")));
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    app.form().rtfMain->SetSelStart(1);
    editorWidget(app.form())->setFocus();
    QTest::keyClick(editorWidget(app.form()), Qt::Key_V, Qt::ControlModifier);
    // aXYb shows the clipboard text went in exactly once, at the caret.
    QCOMPARE(app.form().rtfMain->Text(), QStringLiteral("aXYb"));
}

void tst_EditorPane::copyWithoutSelectionIsReported()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "ab")));
    app.form().menuItem("mnuCopy")->trigger();
    // Copy with nothing selected shows one error prompt with this title and style, and writes the
    // same text to the error log.
    QCOMPARE(app.messages.prompts(), QStringList("No text to copy"));
    QCOMPARE(app.messages.shown().first().title, QStringLiteral("Error"));
    QCOMPARE(app.messages.shown().first().style, 48);
    QVERIFY(TempAppFolder::read(AppPaths::ErrorLogPath()).contains("No text to copy"));
    // Cut without a selection does nothing at all.
    app.messages.clear();
    app.form().menuItem("mnuCut")->trigger();
    QVERIFY(app.messages.shown().isEmpty());
    QCOMPARE(app.form().rtfMain->Text(), QStringLiteral("ab"));
}

void tst_EditorPane::copyAndCutKeepTheExactBytes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");  // the selection, in bytes
    QTest::addColumn<int>("to");
    const QByteArray awkward = awkwardBytes();
    QTest::newRow("Copy of every byte value") << "mnuCopy" << awkward << 0 << int(awkward.size());
    QTest::newRow("Cut of every byte value") << "mnuCut" << awkward << 0 << int(awkward.size());
    // Nine bytes given with their length so the NUL stays. 1 to 8 selects all but the first and
    // last byte.
    QTest::newRow("Copy of a NUL, a lone CR and stray bytes")
        << "mnuCopy" << QByteArray("ab\0c\rd\xff\xc3z", 9) << 1 << 8;
    QTest::newRow("Cut of a NUL, a lone CR and stray bytes")
        << "mnuCut" << QByteArray("ab\0c\rd\xff\xc3z", 9) << 1 << 8;
}

// A text shown as read may hold bytes that are not UTF-8: Copy or Cut and Paste give back exactly
// those bytes, while other programs get the nearest text.
void tst_EditorPane::copyAndCutKeepTheExactBytes()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, to);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "x")));
    EditorPane& editor = *app.form().rtfMain;
    // Setting the text on the document with a default encoding makes the pane hold these exact
    // bytes, which the next line checks.
    app.form().document().SetText(text, TextEncoding::Encoding{});
    QCOMPARE(editor.TextBytes(), text);
    const QByteArray selected = text.mid(from, to - from);
    editor.editorWidget()->setFocus();
    // SCI_SETSEL takes the component's positions, which count bytes, so from and to select exactly
    // the chosen bytes.
    editor.editorWidget()->SendScintilla(QsciScintilla::SCI_SETSEL, from, to);
    QCOMPARE(editor.SelTextBytes(), selected);

    app.form().menuItem(command)->trigger();
    // Other programs get the selection decoded as UTF-8.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(selected));
    const QByteArray left = command == "mnuCut" ? text.left(from) + text.mid(to) : text;
    QCOMPARE(editor.TextBytes(), left);

    // Pasted at the end, twice: the same bytes each time.
    editor.editorWidget()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    app.form().menuItem("mnuPaste")->trigger();
    QTest::keyClick(editor.editorWidget(), Qt::Key_V, Qt::ControlModifier);
    // Paste from the menu and paste by Ctrl+V must each give back the exact selected bytes, not
    // the decoded clipboard text.
    QCOMPARE(editor.TextBytes(), left + selected + selected);
    QVERIFY(app.messages.shown().isEmpty());
}

QTEST_MAIN(tst_EditorPane)
// The horizontal scroll range follows the widest line painted. A window whose first paint meets a
// line wider than the view has its scroll bar as soon as that paint is done, not a moment later
// with a second layout and paint of the whole window.
void tst_EditorPane::scrollBarFitsTheTextOnceItIsPainted()
{
    RunningApp app;
    QVERIFY(app.start());
    QsciScintilla* editor = app.form().rtfMain->editorWidget();
    // Started without a file, the editor has no wide line and so no horizontal scroll bar.
    QVERIFY(!editor->horizontalScrollBar()->isVisible());

    // A 600-character line, wider than the view.
    app.form().rtfMain->SetTextBytes(QByteArray(600, 'w') + "\r\nshort\r\n");
    // repaint paints immediately, within this call.
    editor->viewport()->repaint();
    // Whatever the paint set going, without waiting.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QVERIFY(editor->horizontalScrollBar()->isVisible());
    // A positive maximum shows the scroll range already covers the wide line.
    QVERIFY(editor->horizontalScrollBar()->maximum() > 0);
}

#include "tst_editorpane.moc"
