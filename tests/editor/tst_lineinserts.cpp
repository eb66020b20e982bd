// The editing component's line index as text of many lines goes in at once: where each line
// starts afterwards, and what stays with the lines already there (a mark, a line's state, the
// index of character positions).
#include "RunningApp.h"

#include "editor/EditorPane.h"
#include "ui/frmMain.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

namespace {
using Sci = QsciScintillaBase;

// Where each line of `bytes` starts, counted a byte at a time.
QList<long> lineStarts(const QByteArray& bytes)
{
    QList<long> starts{0};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            starts << long(i + 1);
    return starts;
}

// `count` short lines ending in CR LF, LF and CR in turn; some start with a Cyrillic letter.
QByteArray mixedLines(int count, bool beyondAscii)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        if (beyondAscii && i % 7 == 0)
            text += "\xd0\x96";
        text += QByteArray::number(i);
        text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    return text;
}
} // namespace

class tst_LineInserts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertedLinesAndTheLinesAround_data();
    void insertedLinesAndTheLinesAround();
};

void tst_LineInserts::insertedLinesAndTheLinesAround_data()
{
    QTest::addColumn<int>("lines");
    // Where the text goes: at the start of the text, at the start of the third line, or within it.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("beyondAscii");
    QTest::newRow("two lines within a line") << 2 << "within" << false;
    QTest::newRow("two lines at a line start") << 2 << "line start" << false;
    // More lines than the component takes in one block, CR LF pairs across the blocks' edges.
    QTest::newRow("3000 lines within a line") << 3000 << "within" << false;
    QTest::newRow("3000 lines at a line start") << 3000 << "line start" << false;
    QTest::newRow("3000 lines at the start of the text") << 3000 << "text start" << false;
    QTest::newRow("3000 lines, character positions indexed") << 3000 << "within" << true;
}

void tst_LineInserts::insertedLinesAndTheLinesAround()
{
    QFETCH(int, lines);
    QFETCH(QString, where);
    QFETCH(bool, beyondAscii);
    const QByteArray before = beyondAscii ? QByteArray("first\nsecond\nth\xc3\xafrd\nfourth\n")
                                          : QByteArray("first\nsecond\nthird\nfourth\n");

    RunningApp app;
    QVERIFY(app.start(app.folder.write("lines.txt", before)));
    EditorPane& editor = *app.form().rtfMain;
    QsciScintilla& sci = *editor.editorWidget();
    // A character position asked for: the component indexes them from here on for such a text.
    QCOMPARE(editor.TextLength(), QString::fromUtf8(before).size());
    // A mark on the third line and a state on the fourth.
    const int mark = 1;
    sci.SendScintilla(Sci::SCI_MARKERADD, 2, mark);
    sci.SendScintilla(Sci::SCI_SETLINESTATE, 3, 77);

    const long thirdLine = sci.SendScintilla(Sci::SCI_POSITIONFROMLINE, 2);
    const long position = where == QLatin1String("text start")   ? 0
                          : where == QLatin1String("line start") ? thirdLine
                                                                 : thirdLine + 2;
    const QByteArray inserted = mixedLines(lines, beyondAscii);
    sci.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(position), inserted.constData());

    const QByteArray after = before.left(position) + inserted + before.mid(position);
    QCOMPARE(editor.TextBytes(), after);
    const QList<long> starts = lineStarts(after);
    QCOMPARE(editor.LineCount(), int(starts.size()));
    for (int line = 0; line < starts.size(); ++line)
        QCOMPARE(sci.SendScintilla(Sci::SCI_POSITIONFROMLINE, line), starts[line]);

    // Lines put before the third line's text move its mark down; lines put within it leave the
    // mark on the line its text starts. The fourth line's state moves with it either way.
    const long added = long(starts.size() - lineStarts(before).size());
    const long markLine = position <= thirdLine ? 2 + added : 2;
    QCOMPARE(sci.SendScintilla(Sci::SCI_MARKERNEXT, 0, 1 << mark), markLine);
    QCOMPARE(sci.SendScintilla(Sci::SCI_GETLINESTATE, 3 + added), 77L);

    if (beyondAscii) {
        for (int line = 0; line < starts.size(); ++line)
            QCOMPARE(
                sci.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF32),
                long(QString::fromUtf8(after.left(starts[line])).toUcs4().size()));
    }
}

QTEST_MAIN(tst_LineInserts)
#include "tst_lineinserts.moc"
