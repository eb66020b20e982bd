#include "RunningApp.h"

#include "app/Startup.h"
#include "documents/FileCommands.h"
#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "platform/SessionEnd.h"
#include "platform/Twips.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {
using Sci = QsciScintillaBase;

// The pane's link mark, as the component holds it.
constexpr int kLinkIndicator = 30;

// One line of `bytes` bytes shaped like a minified file: words, numbers and punctuation.
QByteArray longLine(qsizetype bytes)
{
    QByteArray line;
    line.reserve(bytes + 64);
    for (int i = 0; line.size() < bytes; ++i)
        line += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"lorem ipsum\",\"ok\":true},";
    line.truncate(bytes);
    return line;
}

const qsizetype kLong = EditorPane::LongLineBytes + 5000;

QsciScintilla* sci(EditorPane& editor) { return editor.editorWidget(); }
bool wraps(EditorPane& editor) { return sci(editor)->wrapMode() != QsciScintilla::WrapNone; }
long caretPeriod(EditorPane& editor) { return sci(editor)->SendScintilla(Sci::SCI_GETCARETPERIOD); }

// Starts the program on a document with a stored word wrap setting and waits until its long
// lines, if any, have been laid out.
void startOn(RunningApp& app, const QByteArray& document, const QByteArray& wordwrap = "0")
{
    app.settingsFile("[Settings]\r\nWordwrap=" + wordwrap + "\r\n");
    QVERIFY(app.start(app.folder.write(QStringLiteral("doc.txt"), document)));
    QVERIFY(QTest::qWaitFor([&] { return !app.form().rtfMain->LongLinesPending(); }));
    QCoreApplication::processEvents();
}

// Where the link marks are, as [start, end) byte ranges.
QList<QPair<long, long>> linkMarks(EditorPane& editor)
{
    QList<QPair<long, long>> marks;
    const long length = sci(editor)->SendScintilla(Sci::SCI_GETLENGTH);
    for (long pos = 0; pos < length;) {
        const long end = sci(editor)->SendScintilla(Sci::SCI_INDICATOREND, kLinkIndicator, pos);
        if (sci(editor)->SendScintilla(Sci::SCI_INDICATORVALUEAT, kLinkIndicator, pos))
            marks.append({pos, end});
        if (end <= pos)
            break;
        pos = end;
    }
    return marks;
}
} // namespace

// Very long lines: shown wrapped whatever the word wrap setting, the window shown before they are
// laid out, edits that make or remove one, and the passes over the visible text kept to it.
class tst_LongLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longLineShownWrapped_data();
    void longLineShownWrapped();
    void caretStillOnlyOnALongLine();
    void wordWrapMenuKeepsItsMeaning();
    void editsMakeAndRemoveALongLine();
    void typingIntoALongLine();
    void positionsOnALongLine_data();
    void positionsOnALongLine();
    void windowShownBeforeTheLineIsLaidOut();
    void linkFarAlongTheLineMarkedWhenInView();
    void bigDocumentWithALongLine();
};

void tst_LongLines::longLineShownWrapped_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("wordwrap");
    QTest::addColumn<bool>("isLong");
    const QByteArray line = longLine(kLong);
    QTest::newRow("one long line, word wrap off") << line << QByteArray("0") << true;
    QTest::newRow("one long line, word wrap on") << line << QByteArray("1") << true;
    QTest::newRow("a long CR LF line among short ones")
        << QByteArray("short\r\n" + line + "\r\nshort\r\n") << QByteArray("0") << true;
    QTest::newRow("a line of just the limit") << longLine(EditorPane::LongLineBytes) << QByteArray("0") << false;
    QTest::newRow("many short lines") << QByteArray("a short line\n").repeated(20000) << QByteArray("0") << false;
}

void tst_LongLines::longLineShownWrapped()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, wordwrap);
    QFETCH(bool, isLong);
    RunningApp app;
    startOn(app, document, wordwrap);
    EditorPane& editor = *app.form().rtfMain;
    const bool wrapSetting = wordwrap == "1";

    QCOMPARE(editor.ShowsLongLines(), isLong);
    QCOMPARE(wraps(editor), isLong || wrapSetting);
    // Only the view changed: the bytes, the setting, the check mark and the margin are as they were.
    QCOMPARE(editor.TextBytes(), document);
    QVERIFY(!editor.IsModified());
    QCOMPARE(app.setting("Settings", "Wordwrap"), QString::fromLatin1(wordwrap));
    QCOMPARE(app.form().menuItem("mnuWordWrap")->isChecked(), wrapSetting);
    QCOMPARE(editor.RightMargin() != Twips::NoWrapMargin, wrapSetting);
    // The caption counts the pieces shown, as word wrap does.
    if (isLong)
        QVERIFY(editor.LineCount() > 1 + document.count('\n'));

    // Saving writes the bytes as they were read.
    editor.SetSelStart(0);
    editor.SetSelText(QStringLiteral("x"));
    QVERIFY(modMain::Save(app.form()));
    QCOMPARE(TempAppFolder::read(app.form().document().Path()), "x" + document);
    QCOMPARE(app.setting("Settings", "Wordwrap"), QString::fromLatin1(wordwrap));
}

void tst_LongLines::caretStillOnlyOnALongLine()
{
    RunningApp app;
    startOn(app, "short\n" + longLine(kLong) + "\nlast");
    EditorPane& editor = *app.form().rtfMain;
    const long blinking = caretPeriod(editor);
    QVERIFY(blinking > 0);
    editor.SetSelStart(100);
    QCoreApplication::processEvents();
    QCOMPARE(caretPeriod(editor), 0L);
    editor.SetSelStart(editor.TextLength());
    QCoreApplication::processEvents();
    QCOMPARE(caretPeriod(editor), blinking);
}

void tst_LongLines::wordWrapMenuKeepsItsMeaning()
{
    RunningApp app;
    startOn(app, longLine(kLong));
    frmMain& form = app.form();
    EditorPane& editor = *form.rtfMain;
    QAction* wrap = form.menuItem("mnuWordWrap");

    // The menu switches the setting and its check mark; the long line stays wrapped either way.
    for (const bool on : {true, false}) {
        wrap->trigger();
        QCOMPARE(wrap->isChecked(), on);
        QCOMPARE(app.setting("Settings", "Wordwrap"), on ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(wraps(editor));
    }
    // Without the long line, the view follows the setting again.
    editor.SetSelStart(0);
    editor.SetSelLength(editor.TextLength());
    editor.SetSelText(QStringLiteral("short now"));
    QVERIFY(!editor.ShowsLongLines());
    QVERIFY(!wraps(editor));
    wrap->trigger();
    QVERIFY(wraps(editor));
    QCOMPARE(app.setting("Settings", "Wordwrap"), QStringLiteral("1"));
}

void tst_LongLines::editsMakeAndRemoveALongLine()
{
    RunningApp app;
    const QByteArray document("first\nsecond\nthird\n");
    startOn(app, document);
    EditorPane& editor = *app.form().rtfMain;
    QVERIFY(!wraps(editor));

    // Pasting a long piece into the second line makes it long.
    const QByteArray piece = longLine(kLong);
    editor.SetSelStart(8);
    editor.SetSelBytes(piece);
    const QByteArray pasted = document.left(8) + piece + document.mid(8);
    QCOMPARE(editor.TextBytes(), pasted);
    QVERIFY(editor.ShowsLongLines());
    QVERIFY(wraps(editor));

    editor.Undo();
    QCOMPARE(editor.TextBytes(), document);
    QVERIFY(!editor.ShowsLongLines());
    QVERIFY(!wraps(editor));
    editor.Redo();
    QCOMPARE(editor.TextBytes(), pasted);
    QVERIFY(wraps(editor));

    // Taking enough of it away leaves it short.
    editor.SetSelStart(8);
    editor.SetSelLength(int(piece.size()) - 100);
    QTest::keyClick(editor.editorWidget(), Qt::Key_Delete);
    QCOMPARE(editor.TextBytes(), document.left(8) + piece.right(100) + document.mid(8));
    QVERIFY(!editor.ShowsLongLines());
    QVERIFY(!wraps(editor));
}

void tst_LongLines::typingIntoALongLine()
{
    RunningApp app;
    const QByteArray line = longLine(kLong);
    startOn(app, line);
    EditorPane& editor = *app.form().rtfMain;
    editor.editorWidget()->setFocus();
    editor.SetSelStart(40000);
    QTest::keyClicks(editor.editorWidget(), QStringLiteral("typed text"));
    QCOMPARE(editor.TextBytes(), line.left(40000) + "typed text" + line.mid(40000));
    QCOMPARE(editor.SelStart(), 40010);
    // A character format on part of the line stays through an edit next to it.
    editor.SetSelStart(100);
    editor.SetSelLength(10);
    QFont bold = editor.Font();
    bold.setBold(true);
    editor.SetSelFont(bold, Qt::red);
    editor.SetSelStart(105);
    editor.SetSelBytes(longLine(1000));
    editor.SetSelStart(103);
    QVERIFY(editor.SelFont().bold());
    editor.SetSelStart(600);
    QVERIFY(editor.SelFont().bold());
    editor.SetSelStart(2000);
    QVERIFY(!editor.SelFont().bold());

    QVERIFY(modMain::Save(app.form()));
    QCOMPARE(TempAppFolder::read(app.form().document().Path()), editor.TextBytes());
}

void tst_LongLines::positionsOnALongLine_data()
{
    // Each entry is one character as the editor counts them: a UTF-8 sequence, or a byte that is
    // not part of one.
    QTest::addColumn<QList<QByteArray>>("characters");
    const auto repeat = [](const QList<QByteArray>& pattern) {
        QList<QByteArray> characters;
        for (qsizetype bytes = 0; bytes < kLong;)
            for (const QByteArray& c : pattern) {
                characters << c;
                bytes += c.size();
            }
        return characters;
    };
    QTest::newRow("ASCII") << repeat({"a", "b", "1", ",", " "});
    QTest::newRow("an accent now and then") << repeat({"c", "a", "f", "\xc3\xa9", " ", "x", "y", "0", "1", "2"});
    QTest::newRow("bytes that are not UTF-8") << repeat({"a", "\xff", "\xc3", "b", "\x80", "\xe2\x82\xac", "c"});
    QTest::newRow("CJK and a four-byte character") << repeat({"\xe4\xb8\xad", "\xe6\x96\x87", "\xf0\x9f\x98\x80", "."});
}

void tst_LongLines::positionsOnALongLine()
{
    QFETCH(QList<QByteArray>, characters);
    QByteArray document = "short first line\n";
    const int first = 17;
    for (const QByteArray& c : characters)
        document += c;
    RunningApp app;
    startOn(app, document);
    EditorPane& editor = *app.form().rtfMain;
    // A file that is not UTF-8 opens decoded; the editor's counting of bytes that are not UTF-8
    // is what the raw view (a file that decodes to nothing) relies on, so they go in as they are.
    if (!TextEncoding::IsUtf8(document))
        editor.SetTextBytes(document);
    QCOMPARE(editor.TextLength(), first + int(characters.size()));
    for (const int at : {0, 1, 5, 7, 1000, 20001, int(characters.size()) / 2, int(characters.size()) - 1}) {
        editor.SetSelStart(first + at);
        editor.SetSelLength(1);
        QCOMPARE(editor.SelStart(), first + at);
        QCOMPARE(editor.SelTextBytes(), characters.at(at));
    }
    // Past the end, a position is the end.
    editor.SetSelStart(editor.TextLength() + 50);
    QCOMPARE(editor.SelStart(), editor.TextLength());
}

void tst_LongLines::windowShownBeforeTheLineIsLaidOut()
{
    TempAppFolder folder;
    ScriptedMessages messages;
    SessionEnd::SetEnded(false);
    frmMain form;
    const QString path = folder.write(QStringLiteral("minified.json"), longLine(kLong));
    QVERIFY(modMain::StartUp(form, path));
    EditorPane& editor = *form.rtfMain;
    // Nothing has laid the line out before the window is shown.
    QVERIFY(editor.LongLinesPending());
    QVERIFY(!wraps(editor));

    // The window is painted first; then the loading caption and the bar show while the line is laid out.
    struct Watch : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    form.installEventFilter(&watch);
    QList<std::pair<bool, int>> seen;
    QStringList captions;
    connect(&editor, &EditorPane::LongLinesLayout, this, [&](bool started) {
        seen.append({started, watch.paints});
        captions << form.windowTitle();
    });
    form.show();
    QVERIFY(QTest::qWaitFor([&] { return seen.size() == 2; }));
    QCOMPARE(seen.at(0).first, true);
    QVERIFY(seen.at(0).second >= 1);
    QVERIFY(captions.at(0).contains(QStringLiteral("Loading: minified.json")));
    QCOMPARE(seen.at(1).first, false);
    QVERIFY(!captions.at(1).contains(QStringLiteral("Loading")));
    QVERIFY(!editor.LongLinesPending());
    QVERIFY(wraps(editor));
    form.hide();
}

void tst_LongLines::linkFarAlongTheLineMarkedWhenInView()
{
    const QByteArray near("http://near.example/a");
    const QByteArray far("http://far.example/b");
    const QByteArray document = near + " " + longLine(kLong) + " " + far + " end";
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoURL=1\r\n");
    QVERIFY(app.start(app.folder.write(QStringLiteral("doc.txt"), document)));
    EditorPane& editor = *app.form().rtfMain;
    QVERIFY(QTest::qWaitFor([&] { return !editor.LongLinesPending(); }));
    QTest::qWait(50);
    // Only what is in view was searched: the address at the far end of the line is not marked yet.
    const long farStart = document.indexOf(far);
    QCOMPARE(linkMarks(editor), (QList<QPair<long, long>>{{0L, long(near.size())}}));

    editor.SetSelStart(editor.TextLength());
    QTest::qWait(50);
    QVERIFY(linkMarks(editor).contains(QPair<long, long>(farStart, farStart + long(far.size()))));
}

void tst_LongLines::bigDocumentWithALongLine()
{
    // A document this big is loaded without room for formats; its long line gets that room.
    QByteArray document = longLine(kLong) + "\n";
    while (document.size() <= EditorPane::StylelessFromBytes)
        document += "a line of plain text to fill the document with\n";
    RunningApp app;
    startOn(app, document);
    EditorPane& editor = *app.form().rtfMain;
    QVERIFY(editor.ShowsLongLines());
    QVERIFY(wraps(editor));
    QCOMPARE(editor.TextView(), QByteArrayView(document));
    QVERIFY(!editor.IsModified());
    editor.SetSelStart(10);
    QTest::keyClick(editor.editorWidget(), Qt::Key_Q);
    editor.Undo();
    QCOMPARE(editor.TextView(), QByteArrayView(document));
}

QTEST_MAIN(tst_LongLines)
#include "tst_longlines.moc"
