/*
 * Opens a three-line document, sends key sequences to the editor and checks that the window
 * caption reports where the caret ends up, with the text left unchanged. Each data row holds key
 * and modifier pairs plus the expected column and line. `press` sends each pair as a key click,
 * and `documentCaption` builds the title the test compares against.
 */
#include "RunningApp.h"

#include "editor/EditorPane.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

namespace {
using Keys = QList<QPair<int, int>>; // key, modifiers

// Column counts from 0 and line from 1, so the caret just after opening gives (0, 1). Lines stays
// at 3 because no row edits the text.
QString documentCaption(int column, int line)
{
    return QStringLiteral("Pyx Dudor [ doc.txt ] Lines: 3 | Col: %1 | Current Line: %2")
        .arg(column)
        .arg(line);
}

// Clicks go to the widget returned by editorWidget rather than to the form, so the editor's own
// key handling moves the caret. Modifiers are stored as int in Keys and cast back here.
void press(frmMain& form, const Keys& keys)
{
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(form.rtfMain->editorWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}
} // namespace

// The caption's column and line follow the caret wherever keys move it, not only when a character
// is typed or the mouse clicks.
class tst_CaretCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsKeysThatMoveTheCaret_data();
    void followsKeysThatMoveTheCaret();
};

void tst_CaretCaption::followsKeysThatMoveTheCaret_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("line");
    // This is an int so that every row's pairs have the QPair<int, int> type that Keys holds.
    const int none = Qt::NoModifier;
    QTest::newRow("Down") << Keys{{Qt::Key_Down, none}} << 0 << 2;
    QTest::newRow("Down, Right, Right")
        << Keys{{Qt::Key_Down, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}} << 2 << 2;
    QTest::newRow("End") << Keys{{Qt::Key_End, none}} << 3 << 1;
    QTest::newRow("Down, End, Home") << Keys{{Qt::Key_Down, none}, {Qt::Key_End, none}, {Qt::Key_Home, none}}
                                     << 0 << 2;
    QTest::newRow("Page Down") << Keys{{Qt::Key_PageDown, none}} << 4 << 3;
    QTest::newRow("Ctrl+End") << Keys{{Qt::Key_End, int(Qt::ControlModifier)}} << 4 << 3;
    QTest::newRow("Ctrl+End, Home") << Keys{{Qt::Key_End, int(Qt::ControlModifier)}, {Qt::Key_Home, none}}
                                    << 0 << 3;
    // The caption shows where the selection starts.
    QTest::newRow("Ctrl+End, Shift+Up")
        << Keys{{Qt::Key_End, int(Qt::ControlModifier)}, {Qt::Key_Up, int(Qt::ShiftModifier)}} << 4 << 2;
    QTest::newRow("Shift+End keeps the start")
        << Keys{{Qt::Key_Down, none}, {Qt::Key_End, int(Qt::ShiftModifier)}} << 0 << 2;
}

void tst_CaretCaption::followsKeysThatMoveTheCaret()
{
    QFETCH(Keys, keys);
    QFETCH(int, column);
    QFETCH(int, line);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("docs/doc.txt", "one\ntwo three\nfour")));
    frmMain& form = app.form();
    QCOMPARE(form.windowTitle(), documentCaption(0, 1));
    // QTRY_COMPARE below polls, so a caption updated later through the event loop still passes.
    press(form, keys);
    // Every row ends away from the start, so the caption has to have followed.
    QTRY_COMPARE(form.windowTitle(), documentCaption(column, line));
    // Checks that the keys only moved the caret and did not type anything.
    QCOMPARE(form.rtfMain->TextBytes(), QByteArray("one\ntwo three\nfour"));
}

QTEST_MAIN(tst_CaretCaption)
#include "tst_caretcaption.moc"
