/*
 * Runs the whole application on a small file and checks the editor pane from outside. The Change
 * signal must fire once per edit, only after the edit is finished, for keys, pane commands, undo
 * and a command the editing component runs by itself. The accessibility interface must report
 * positions in characters. Edits that bring a CR next to an LF must leave the text, length and
 * line starts consistent. Each test starts its own RunningApp with a file from its folder, reaches
 * the editor through the main form, and drives it with key clicks or pane calls.
 */
#include "editor/EditorPane.h"
#include "RunningApp.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {
// The kind of edit a row of changeComesOnceTheEditIsComplete performs.
enum class Edit { TypeKey, Backspace, SelText, ReplaceRanges, Undo, ComponentCommand };

// The character position where each line starts, worked out from ASCII bytes: CR LF, CR and LF end a line.
QList<int> lineStarts(const QByteArray& bytes)
{
    QList<int> starts{0};
    for (int i = 0; i < bytes.size(); ++i) {
        // A CR followed by LF is stepped over as one line end, so i lands on the LF and only one
        // start is added: "a", CR, LF, "b" gives 0 and 3.
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        if (bytes.at(i) == '\r' || bytes.at(i) == '\n')
            starts << i + 1;
    }
    return starts;
}

using Steps = std::function<void(EditorPane&)>;
} // namespace
// These declarations let Edit and Steps be used as test data columns.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Steps)

// The editor's Change event and modified flag after each kind of edit, and what a screen reader
// sees of the editor.
class tst_EditorChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeComesOnceTheEditIsComplete_data();
    void changeComesOnceTheEditIsComplete();
    void screenReaderSeesCharacters();
    void lineEndsJoinedByAnEdit_data();
    void lineEndsJoinedByAnEdit();
};

void tst_EditorChanges::changeComesOnceTheEditIsComplete_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("expected");
    // Each row starts from ab, LF, cd with the caret at 2, just after ab.
    QTest::newRow("typed key") << Edit::TypeKey << QByteArray("abx\ncd");
    QTest::newRow("backspace") << Edit::Backspace << QByteArray("a\ncd");
    QTest::newRow("selection replaced") << Edit::SelText << QByteArray("ab\xc3\xa9\ncd");
    // ReplaceRanges takes start and length pairs: {0,1} and {3,1} replace a and c, each with '-'.
    QTest::newRow("ranges replaced") << Edit::ReplaceRanges << QByteArray("-b\n-d");
    QTest::newRow("undo") << Edit::Undo << QByteArray("ab\ncd");
    // A change the component makes by itself, outside the pane's own commands.
    QTest::newRow("component command") << Edit::ComponentCommand << QByteArray("ab\nab\ncd");
}

void tst_EditorChanges::changeComesOnceTheEditIsComplete()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, expected);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "ab\ncd")));
    EditorPane& editor = *app.form().rtfMain;
    QWidget* widget = editor.editorWidget();
    widget->setFocus();
    editor.SetSelStart(2);
    // For Undo the setup makes its own edit, so there is something to undo and the document starts
    // modified. processEvents lets that edit's Change pass before the handler is connected.
    if (edit == Edit::Undo) {
        editor.SetSelText(QStringLiteral("zz"));
        QCoreApplication::processEvents();
    }
    // Every other row starts unmodified, so the final IsModified check shows that the edit itself
    // set the flag.
    QCOMPARE(editor.IsModified(), edit == Edit::Undo);

    // What the handlers of Change see: the text after the whole edit.
    QList<QByteArray> seen;
    // Recording the text inside the handler captures what handlers see when Change arrives.
    connect(&editor, &EditorPane::Change, &editor, [&] { seen << editor.TextBytes(); });
    switch (edit) {
    case Edit::TypeKey:
        QTest::keyClick(widget, Qt::Key_X);
        break;
    case Edit::Backspace:
        QTest::keyClick(widget, Qt::Key_Backspace);
        break;
    case Edit::SelText:
        editor.SetSelText(QStringLiteral("\u00e9"));
        break;
    case Edit::ReplaceRanges:
        editor.ReplaceRanges({{0, 1}, {3, 1}}, QStringLiteral("-"));
        break;
    case Edit::Undo:
        editor.Undo();
        break;
    case Edit::ComponentCommand:
        // SCI_LINEDUPLICATE copies the caret's line inside the component, giving ab, ab, cd,
        // without a call through the pane.
        editor.editorWidget()->SendScintilla(QsciScintillaBase::SCI_LINEDUPLICATE);
        break;
    }
    // That command's Change may only arrive from the event loop, so the test waits for it. The
    // other edits must have raised it before their call returned.
    if (edit == Edit::ComponentCommand)
        QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen, QList<QByteArray>{expected});
    QVERIFY(editor.IsModified());
    // Nothing is announced twice.
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), 1);
}

void tst_EditorChanges::screenReaderSeesCharacters()
{
    RunningApp app;
    // Nine characters, two of them stored as several bytes each, so byte and character offsets
    // differ from position 4 on.
    QVERIFY(app.start(app.folder.write("doc.txt", "caf\xc3\xa9\r\n\xe2\x82\xac 5")));
    EditorPane& editor = *app.form().rtfMain;
    QAccessibleInterface* editorInterface = QAccessible::queryAccessibleInterface(editor.editorWidget());
    QVERIFY(editorInterface);
    QCOMPARE(editorInterface->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = editorInterface->textInterface();
    QVERIFY(text);
    // Offsets count characters, with the CR LF as two.
    QCOMPARE(text->characterCount(), 9);
    QCOMPARE(text->text(0, 4), QStringLiteral("caf\u00e9"));
    QCOMPARE(text->text(6, 9), QStringLiteral("\u20ac 5"));
    // Setting the cursor through the interface moves the pane's own selection start to the same
    // character offset.
    text->setCursorPosition(7);
    QCOMPARE(editor.SelStart(), 7);
    QCOMPARE(text->cursorPosition(), 7);
    // Offsets 3 to 6 cover é and the CR LF pair.
    text->setSelection(0, 3, 6);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 6);
    QCOMPARE(editor.SelText(), QStringLiteral("\u00e9\r\n"));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    // Mapping the centre of a character's rectangle back to an offset must give the same
    // character.
    QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
}

void tst_EditorChanges::lineEndsJoinedByAnEdit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Steps>("edit");
    QTest::addColumn<QByteArray>("expected");
    // Inserting an LF right after a lone CR joins them into one CR LF line end.
    QTest::newRow("LF pasted after a CR") << QByteArray("a\rb\nc") << Steps([](EditorPane& e) {
        e.SetSelStart(2);
        e.SetSelText(QStringLiteral("\nX"));
    }) << QByteArray("a\r\nXb\nc");
    // Deleting Z leaves the CR and the LF side by side.
    QTest::newRow("text deleted from between CR and LF")
        << QByteArray("a\rZ\nbc") << Steps([](EditorPane& e) {
               e.SetSelStart(2);
               QTest::keyClick(e.editorWidget(), Qt::Key_Delete);
           })
        << QByteArray("a\r\nbc");
    // Inserting at 2 splits the CR LF, and undoing rejoins it.
    QTest::newRow("undo of text typed inside a CR LF") << QByteArray("a\r\nb\nc") << Steps([](EditorPane& e) {
        e.ReplaceRanges({{2, 0}}, QStringLiteral("Z"));
        e.Undo();
    }) << QByteArray("a\r\nb\nc");
    // Deleting the LF of the CR LF leaves a lone CR until Undo brings the LF back.
    QTest::newRow("undo of a deleted LF") << QByteArray("a\r\nb\nc") << Steps([](EditorPane& e) {
        e.ReplaceRanges({{2, 1}}, QString());
        e.Undo();
    }) << QByteArray("a\r\nb\nc");
}

void tst_EditorChanges::lineEndsJoinedByAnEdit()
{
    QFETCH(QByteArray, text);
    QFETCH(Steps, edit);
    QFETCH(QByteArray, expected);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", text)));
    EditorPane& editor = *app.form().rtfMain;
    editor.editorWidget()->setFocus();
    edit(editor);
    // Lets any work the edit put off finish before the text is read.
    QCoreApplication::processEvents();
    QCOMPARE(editor.TextBytes(), expected);
    // Every position after the joined line end still counts characters exactly.
    QCOMPARE(editor.TextLength(), int(expected.size()));
    QList<int> starts;
    for (int line = 0; line < editor.LineCount(); ++line)
        starts << editor.LineIndex(line);
    // The pane's line starts must match those worked out from the bytes. For example, "a", CR, LF,
    // "Xb", LF, "c" gives 0, 3 and 6.
    QCOMPARE(starts, lineStarts(expected));
    // Every expected text ends in c, so both reads check that the last position still counts
    // exactly.
    editor.SetSelStart(int(expected.size()) - 1);
    QCOMPARE(editor.SelText(), QString());
    QCOMPARE(editor.TextRange(int(expected.size()) - 1, int(expected.size())), QStringLiteral("c"));
}

// QTEST_MAIN creates a full QApplication, which the widgets need.
QTEST_MAIN(tst_EditorChanges)
#include "tst_editorchanges.moc"
