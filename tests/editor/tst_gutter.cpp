/*
 * Tests for the line-number gutter and for the line and column queries that feed it and the window
 * caption. Each test starts a RunningApp, optionally with a settings file and a document. It then
 * drives the editor pane or its QsciScintilla and checks the gutter's first drawn line, its caret
 * line and the colours of its pixels. inksOf sorts each non-background pixel by which ink it is
 * closer to a blend of, so a test can tell whether the caret's number is visible. PaintCounter
 * watches paint events to check that the gutter redraws only after a change.
 */
#include "RunningApp.h"

#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "editor/modLines.h"
#include "platform/Twips.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {
// INI text with CR LF line ends that turns the gutter on; the toggle test shows that with it the
// gutter starts visible.
const QByteArray kGutterOn = "[Settings]\r\nShowLines=1\r\n";

// "line 1\nline 2\n..." without a final line end: exactly count lines.
QByteArray numberedLines(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 12);
    for (int i = 1; i <= count; ++i) {
        bytes += "line " + QByteArray::number(i);
        // No line end after the last line, since a final line end opens one more line (see the
        // "final line end opens a line" row).
        if (i < count)
            bytes += '\n';
    }
    return bytes;
}

// How far a pixel lies from the blends of the background with an ink (antialiased edges of the
// digits are such blends).
double offBlend(QColor pixel, QColor back, QColor ink)
{
    const double d[3] = {double(ink.red() - back.red()), double(ink.green() - back.green()),
                         double(ink.blue() - back.blue())};
    const double v[3] = {double(pixel.red() - back.red()), double(pixel.green() - back.green()),
                         double(pixel.blue() - back.blue())};
    // t projects the pixel's offset from the background onto the background-to-ink segment,
    // clamped to 0..1. A pixel halfway along it gets t = 0.5 and distance 0, and a pixel beyond
    // the ink is measured against the ink itself.
    const double t = qBound(
        0.0, (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0);
    return std::hypot(v[0] - t * d[0], v[1] - t * d[1], v[2] - t * d[2]);
}

// What the gutter shows, from its pixels: whether any number is drawn in the caret-line colour,
// and whether any is drawn in the colour of the other lines.
struct Inks
{
    bool caretLine = false;
    bool otherLines = false;
};

Inks inksOf(LineGutter* gutter)
{
    // grab() renders the widget as it is now drawn, so the test checks painted output and not
    // stored state.
    const QImage image = gutter->grab().toImage();
    const QColor back = LineGutter::kBackColour;
    Inks inks;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            // Every blend line starts at the background, so pixels near it are close to both inks.
            // The Manhattan threshold of 40 drops them before they could be sorted the wrong way.
            const int distance = qAbs(pixel.red() - back.red()) + qAbs(pixel.green() - back.green()) +
                                 qAbs(pixel.blue() - back.blue());
            if (distance < 40)
                continue;
            const double caret = offBlend(pixel, back, LineGutter::kCaretLineColour);
            const double other = offBlend(pixel, back, LineGutter::kNumberColour);
            // A pixel counts for whichever ink's blend line it is nearer; an exact tie counts for
            // neither.
            inks.caretLine |= caret < other;
            inks.otherLines |= other < caret;
        }
    return inks;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event still reach the widget, so counting does not change
        // what is drawn.
        return false;
    }
};

QsciScintilla* sci(frmMain& form)
{
    // Gives direct access to the QsciScintilla for calls such as scrolling and appending that the
    // tests make past the pane.
    return form.rtfMain->editorWidget();
}
} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class tst_Gutter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyDocumentShowsOneAsCaretLine();
    void caretQueries_data();
    void caretQueries();
    void wrappedPiecesCountAsLines();
    void captionAfterTypingInLineThree();
    void scrolledViewStartsAtFirstVisibleLine();
    void paintsOnlyWhenSomethingChanged_data();
    void paintsOnlyWhenSomethingChanged();
    void toggleTwiceReturnsToFirstState_data();
    void toggleTwiceReturnsToFirstState();
    void numbersPastSixteenBitLineCount();
};

void tst_Gutter::emptyDocumentShowsOneAsCaretLine()
{
    RunningApp app;
    // The settings text is given before start, as in every test here that needs one.
    app.settingsFile(kGutterOn);
    QVERIFY(app.start());
    LineGutter* gutter = app.form().picLines;
    QVERIFY(gutter->isVisible());
    // The gutter updates from a polling timer, so this waits for it; gutter lines are 1-based.
    QTRY_COMPARE(gutter->firstDrawn(), 1);
    QCOMPARE(gutter->caretLine(), 1);
    const Inks inks = inksOf(gutter);
    QVERIFY(inks.caretLine);
    QVERIFY(!inks.otherLines);
}

void tst_Gutter::caretQueries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("empty") << QByteArray() << 0 << 1 << 1 << 0;
    QTest::newRow("start of the first line") << QByteArray("abc\ndef\nghij") << 0 << 3 << 1 << 0;
    QTest::newRow("start of a later line") << QByteArray("abc\ndef\nghij") << 4 << 3 << 2 << 0;
    QTest::newRow("inside a line") << QByteArray("abc\ndef\nghij") << 6 << 3 << 2 << 2;
    QTest::newRow("end of the text") << QByteArray("abc\ndef\nghij") << 12 << 3 << 3 << 4;
    QTest::newRow("final line end opens a line") << QByteArray("abc\n") << 4 << 2 << 2 << 0;
    QTest::newRow("CR LF counts two") << QByteArray("ab\r\ncd\r\nef") << 8 << 3 << 3 << 0;
    QTest::newRow("before a CR LF") << QByteArray("ab\r\ncd") << 2 << 2 << 1 << 2;
    QTest::newRow("CR alone") << QByteArray("ab\rcd") << 4 << 2 << 2 << 1;
    QTest::newRow("characters, not bytes") << QByteArray("x\n\xc3\xa9\xe2\x82\xacz") << 5 << 2 << 2 << 3;
}

void tst_Gutter::caretQueries()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(int, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    RunningApp app;
    QVERIFY(app.start());
    EditorPane& editor = *app.form().rtfMain;
    editor.SetTextBytes(text);
    editor.SetSelStart(caret);
    // Reading back the same value shows SetSelStart and SelStart count positions the same way.
    QCOMPARE(editor.SelStart(), caret);
    QCOMPARE(modLines::GetLineCount(editor), lines);
    QCOMPARE(modLines::GetCurrentLine(editor), line);
    QCOMPARE(modLines::GetCurrentColumn(editor), column);
}

void tst_Gutter::wrappedPiecesCountAsLines()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nShowLines=1\r\nWordwrap=1\r\n");
    QByteArray words;
    for (int i = 0; i < 200; ++i)
        words += "word ";
    // 200 copies of "word " make one 1000-byte line, with a short line after it.
    QVERIFY(app.start(app.folder.write("long.txt", words + "\nshort")));
    EditorPane& editor = *app.form().rtfMain;
    // The editing component wraps in the background, to the width the pane has once shown: wait
    // until the count of pieces holds still.
    int count = 0;
    // A changed count resets the run; the loop ends after three further polls, 30 ms apart, return
    // the same count.
    for (int unchanged = 0; unchanged < 4; ++unchanged) {
        const int now = modLines::GetLineCount(editor);
        if (now != count)
            unchanged = 0;
        count = now;
        QTest::qWait(30);
    }
    // At least three wrapped pieces of the long line plus the short line, so wrapping did happen.
    QVERIFY2(count > 3, qPrintable(QString::number(count)));

    // The last piece of the long line, then the short line below it.
    editor.SetSelStart(words.size());
    // Position 1000 is the end of the long line, in its last piece, which is one before the final
    // short line; the column counts from that piece's start.
    QCOMPARE(modLines::GetCurrentLine(editor), count - 1);
    QVERIFY(modLines::GetCurrentColumn(editor) < words.size());
    // One past the long line skips its LF and reaches the start of the short line.
    editor.SetSelStart(words.size() + 1);
    QCOMPARE(modLines::GetCurrentLine(editor), count);
    QCOMPARE(modLines::GetCurrentColumn(editor), 0);
    QTRY_COMPARE(app.form().picLines->caretLine(), count);
}

void tst_Gutter::captionAfterTypingInLineThree()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "one\ntwo\n")));
    // The text is 8 bytes, so position 8 is the empty third line opened by the final line end.
    app.form().rtfMain->SetSelStart(8);
    QTest::keyClicks(sci(app.form()), "abcd");
    QCOMPARE(app.form().windowTitle(),
             QStringLiteral("Pyx Dudor [ doc.txt ] Lines: 3 | Col: 4 | Current Line: 3"));
}

void tst_Gutter::scrolledViewStartsAtFirstVisibleLine()
{
    RunningApp app;
    app.settingsFile(kGutterOn);
    QVERIFY(app.start(app.folder.write("long.txt", numberedLines(200))));
    frmMain& form = app.form();
    QCOMPARE(form.rtfMain->SelStart(), 0);
    // setFirstVisibleLine is 0-based, so 39 here is 40 in the 1-based gutter.
    sci(form)->setFirstVisibleLine(39);
    QTRY_COMPARE(form.picLines->firstDrawn(), 40);
    QCOMPARE(form.rtfMain->FirstVisibleLine(), 39);
    // The caret stays at the start of the text, now scrolled out of view.
    QCOMPARE(form.picLines->caretLine(), 1);
    // The caret's line is out of sight: no number in the caret-line colour.
    const Inks inks = inksOf(form.picLines);
    QVERIFY(inks.otherLines);
    QVERIFY(!inks.caretLine);
}

void tst_Gutter::paintsOnlyWhenSomethingChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("scroll") << "scroll" << true;
    QTest::newRow("caret to another line") << "caret line" << true;
    QTest::newRow("a line added") << "new line" << true;
    QTest::newRow("editor font") << "font" << true;
}

void tst_Gutter::paintsOnlyWhenSomethingChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, repaints);
    RunningApp app;
    app.settingsFile(kGutterOn);
    QVERIFY(app.start(app.folder.write("long.txt", numberedLines(200))));
    frmMain& form = app.form();
    QTRY_COMPARE(form.picLines->firstDrawn(), 1);
    // Lets any paints from the first drawing finish before counting starts.
    QTest::qWait(100);
    PaintCounter paints(form.picLines);
    QTest::qWait(250); // ten ticks of an idle editor
    QCOMPARE(paints.count, 0);

    if (change == "scroll")
        sci(form)->setFirstVisibleLine(5);
    else if (change == "caret line")
        form.rtfMain->SetSelStart(form.rtfMain->LineIndex(3));
    else if (change == "new line")
        sci(form)->append(QStringLiteral("\nline 201"));
    else if (change == "font")
        form.rtfMain->SetFont(QFont(QStringLiteral("Courier"), 20));
    // For a change that should redraw, wait for at least one paint; otherwise give the idle case
    // time to show a stray one.
    if (repaints)
        QTRY_VERIFY(paints.count > 0);
    else
        QTest::qWait(100);
    // After the change is drawn, the gutter must go quiet again: 250 ms with no further paints.
    const int settled = paints.count;
    QTest::qWait(250);
    QCOMPARE(paints.count, settled);
}

void tst_Gutter::toggleTwiceReturnsToFirstState_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("shownFirst");
    // With no ShowLines key the gutter starts hidden, as with ShowLines=0.
    QTest::newRow("no ShowLines") << QByteArray() << true;
    QTest::newRow("ShowLines 0") << QByteArray("[Settings]\r\nShowLines=0\r\n") << true;
    QTest::newRow("ShowLines 1") << QByteArray(kGutterOn) << false;
}

void tst_Gutter::toggleTwiceReturnsToFirstState()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, shownFirst);
    RunningApp app;
    // An empty row means no settings file is written at all, not an empty one.
    if (!ini.isEmpty())
        app.settingsFile(ini);
    QVERIFY(app.start(app.folder.write("doc.txt", "a\nb\nc")));
    frmMain& form = app.form();
    QAction* item = form.menuItem("mnuLNumber");
    const auto check = [&](bool shown) {
        QCOMPARE(form.picLines->isVisible(), shown);
        // The polling timer follows the gutter: a hidden one wakes the program for nothing.
        QCOMPARE(form.tmrLines->isActive(), shown);
        QCOMPARE(item->isChecked(), shown);
        QCOMPARE(app.setting("Settings", "ShowLines"), QString(shown ? "1" : "0"));
        // The editor sits to the right of the gutter's 615 twips when it is shown; one pixel of
        // slack allows for rounding in the conversion.
        QVERIFY(qAbs(form.rtfMain->x() - Twips::ToPixels(shown ? 615 : 0)) <= 1);
    };
    // Before any toggle the state is the opposite of what the first trigger gives.
    QCOMPARE(form.picLines->isVisible(), !shownFirst);
    QCOMPARE(form.tmrLines->isActive(), !shownFirst);
    QCOMPARE(item->isChecked(), !shownFirst);

    item->trigger();
    check(shownFirst);
    if (shownFirst)
        QCOMPARE(form.picLines->firstDrawn(), 1);
    item->trigger();
    check(!shownFirst);
}

void tst_Gutter::numbersPastSixteenBitLineCount()
{
    RunningApp app;
    app.settingsFile(kGutterOn);
    QVERIFY(app.start(app.folder.write("big.txt", numberedLines(100000))));
    frmMain& form = app.form();
    QCOMPARE(modLines::GetLineCount(*form.rtfMain), 100000);

    // Moves the caret to the end of the document and scrolls it into view.
    sci(form)->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    const int first = form.rtfMain->FirstVisibleLine();
    // The first drawn number, first + 1, is then at least 32768, past what a signed 16-bit value
    // holds.
    QVERIFY2(first > 32766, qPrintable(QString::number(first)));
    QTRY_COMPARE(form.picLines->firstDrawn(), first + 1);
    QCOMPARE(form.picLines->caretLine(), 100000);
    QCOMPARE(modLines::GetCurrentLine(*form.rtfMain), 100000);
    QCOMPARE(modLines::GetCurrentColumn(*form.rtfMain), 11);
    const Inks inks = inksOf(form.picLines);
    // The caret's line is visible at the bottom, with other numbered lines above it.
    QVERIFY(inks.caretLine);
    QVERIFY(inks.otherLines);
}

// Makes main() run tst_Gutter; the moc include that follows is needed because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(tst_Gutter)
#include "tst_gutter.moc"
