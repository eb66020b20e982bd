/*
 * Runs the real program on a small document and checks two things about its editor pane. Each kind
 * of edit must raise Change exactly once, and handlers must already see the finished text. Each
 * edit must also leave the document modified. The accessibility interface must report character
 * offsets, the cursor and the selection in step with the pane. Each data row picks one edit from
 * Edit.
 */
#include "RunningApp.h"
#include "ui/EditorPane.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {
// The edits the data rows choose from; the metatype declaration lets them sit in a QTest column.
enum class Edit { TypeKey, Backspace, SelText, ReplaceRanges, Undo, ComponentCommand };
} // namespace
Q_DECLARE_METATYPE(Edit)

// The editor's Change event and modified flag after each kind of edit, and what a screen reader
// sees of the editor.
class tst_EditorChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeComesOnceTheEditIsComplete_data();
    void changeComesOnceTheEditIsComplete();
    void screenReaderSeesCharacters();
};

void tst_EditorChanges::changeComesOnceTheEditIsComplete_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("expected");
    // The file is "ab\ncd" with the caret at 2, just after "ab": x goes in there, and backspace
    // removes the 'b'.
    QTest::newRow("typed key") << Edit::TypeKey << QByteArray("abx\ncd");
    QTest::newRow("backspace") << Edit::Backspace << QByteArray("a\ncd");
    // SelText inserts é at the caret, and TextBytes gives it back in UTF-8.
    QTest::newRow("selection replaced") << Edit::SelText << QByteArray("ab\xc3\xa9\ncd");
    // Ranges are start and length: offsets 0 and 3 are 'a' and 'c', and each becomes '-'.
    QTest::newRow("ranges replaced") << Edit::ReplaceRanges << QByteArray("-b\n-d");
    // Undo takes back the "zz" inserted before the handler was connected, leaving the file's own
    // text.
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
    // Only the Undo row makes an edit first, so there is something to undo. That row starts
    // modified, and every other row starts unmodified.
    if (edit == Edit::Undo) {
        editor.SetSelText(QStringLiteral("zz"));
        QCoreApplication::processEvents();
    }
    QCOMPARE(editor.IsModified(), edit == Edit::Undo);

    // What the handlers of Change see: the text after the whole edit.
    QList<QByteArray> seen;
    // The handler is connected after the setup edit, so only the edit under test is recorded. It
    // reads the text at the moment Change fires.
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
        editor.editorWidget()->SendScintilla(QsciScintillaBase::SCI_LINEDUPLICATE);
        break;
    }
    // Only the component's own command is allowed to report through the event loop. Every other
    // edit must have raised Change before the next comparison.
    if (edit == Edit::ComponentCommand)
        QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen, QList<QByteArray>{expected});
    QVERIFY(editor.IsModified());
    // Nothing is announced twice.
    QCoreApplication::processEvents();
    // Running pending events must not bring a second Change.
    QCOMPARE(seen.size(), 1);
}

void tst_EditorChanges::screenReaderSeesCharacters()
{
    RunningApp app;
    // The file holds "café", CR LF and "€ 5": 9 characters, with é at 3, CR at 4, LF at 5 and € at
    // 6.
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
    // Offset 7 falls after the euro sign. The pane's SelStart reports the same character count.
    text->setCursorPosition(7);
    QCOMPARE(editor.SelStart(), 7);
    QCOMPARE(text->cursorPosition(), 7);
    // Offsets 3 to 6 cover é, CR and LF, and the pane's own selected text must match them.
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
    // The centre of character 2's rectangle must map back to offset 2.
    QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
}

QTEST_MAIN(tst_EditorChanges)
#include "tst_editorchanges.moc"
