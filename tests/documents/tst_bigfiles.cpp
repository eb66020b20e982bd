#include "RunningApp.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/Document.h"
#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

namespace {
// The flags /proc/self/smaps gives the mapping that holds `address` ("rd wr mr ... hg" and so on).
QByteArrayList mappingFlags(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr start = line.left(dash).toULongLong(&ok1, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2)
                inside = start <= at && at < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).simplified().split(' ');
        }
    }
    return {};
}

// A sparse file over 1 GB long that takes no room on disk; empty when it could not be made.
QString writeHugeFile(const TempAppFolder& folder)
{
    const QString path = folder.file(QStringLiteral("huge.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1024) * 1024 * 1024 + 1))
        return QString();
    return path;
}
} // namespace

// Loading files in pieces: what crosses a piece's edge, a huge file, and a read that fails midway.
class tst_BigFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesJoinExactly();
    void lineEndsAtEveryOffset_data();
    void lineEndsAtEveryOffset();
    void bigFileShowsTheWindowFirst();
    void bytesBeyondAsciiDecodedWhereTheyAre_data();
    void bytesBeyondAsciiDecodedWhereTheyAre();
    void backupOfABigFileIsTheFileAsOpened();
    void hugeFileAsksFirst();
    void hugeFileOnTheCommandLine();
    void failedReadKeepsTheDocumentShown();
    void formatOnABigDocument();
    void fileThatReportsNoSize();
    void bigTextIsHeldOnHugePages();
};

void tst_BigFiles::piecesJoinExactly()
{
    // A CR LF split by the first piece's edge and an é split by the second's.
    const qint64 piece = EditorPane::LoadChunkBytes;
    QByteArray bytes(piece - 1, 'a');
    bytes += "\r\n";
    bytes += QByteArray(piece - bytes.size() + piece - 1, 'b');
    bytes += "\xc3\xa9";
    bytes += "\r\nend";
    QCOMPARE(bytes.mid(piece - 1, 2), QByteArray("\r\n"));
    QCOMPARE(bytes.mid(2 * piece - 1, 2), QByteArray("\xc3\xa9"));

    RunningApp app;
    QVERIFY(app.start(app.folder.write("first.txt", "old text")));
    const QString path = app.folder.write("big.txt", bytes);
    QVERIFY(modMain::LoadDocument(app.form(), app.form().document(), path));
    EditorPane& editor = *app.form().rtfMain;
    QCOMPARE(editor.TextBytes(), bytes);
    QCOMPARE(editor.LineCount(), 3);
    QVERIFY(!editor.IsModified());
    QCOMPARE(app.form().document().Path(), path);
    QVERIFY(app.form().windowTitle().contains(QStringLiteral("big.txt")));
    // Positions count the é as one character; Enter inserts the file's CR LF.
    const int end = editor.TextLength();
    QCOMPARE(end, bytes.size() - 1);
    QCOMPARE(editor.TextRange(end - 7, end - 4), QStringLiteral("b\u00e9\r"));
    editor.SetSelStart(end);
    QTest::keyClick(editor.editorWidget(), Qt::Key_Return);
    QVERIFY(editor.TextBytes().endsWith("end\r\n"));
}

void tst_BigFiles::lineEndsAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Line ends on every offset of an eight-byte word, alone and in pairs, and none at all.
    QByteArray every;
    for (int gap = 0; gap < 19; ++gap)
        every += QByteArray(gap, 'x') + (gap % 3 == 0 ? "\r\n" : gap % 3 == 1 ? "\n" : "\r");
    QTest::newRow("every offset") << every;
    QTest::newRow("CR then LF across a word") << QByteArray("1234567\r\n89abcdef\r\r\n\n");
    QTest::newRow("no line end") << QByteArray(37, 'y');
    QTest::newRow("line ends only") << QByteArray("\n\r\r\n\n\r\n\r");
    QTest::newRow("beyond ASCII") << QByteArray("caf\xc3\xa9\r\n\xd0\x96\xd0\x96\xd0\x96\n\xe2\x82\xac\r");
}

void tst_BigFiles::lineEndsAtEveryOffset()
{
    QFETCH(QByteArray, bytes);
    // Where each line starts, counted here a byte at a time.
    QList<long> starts{0};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            starts << long(i + 1);

    RunningApp app;
    QVERIFY(app.start(app.folder.write("lines.txt", bytes)));
    EditorPane& editor = *app.form().rtfMain;
    QsciScintilla& sci = *editor.editorWidget();
    const auto check = [&](const QList<long>& expected) {
        QCOMPARE(editor.LineCount(), int(expected.size()));
        for (int line = 0; line < expected.size(); ++line)
            QCOMPARE(sci.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line), expected[line]);
    };
    check(starts);
    QCOMPARE(editor.TextBytes(), bytes);

    // Typed in pieces: an LF put after a CR that ends the text joins it into one line end.
    editor.SetText(QString());
    const qsizetype half = bytes.size() / 2;
    sci.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(half), bytes.constData());
    sci.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size() - half),
                      bytes.constData() + half);
    QCOMPARE(editor.TextBytes(), bytes);
    check(starts);
}

void tst_BigFiles::bigFileShowsTheWindowFirst()
{
    // A file big enough to take a while: the window, with its loading caption, is painted before
    // its text comes in.
    QByteArray line = "a line of a big file on the command line\n";
    QByteArray bytes;
    bytes.reserve(33 * 1024 * 1024);
    while (bytes.size() < 32 * 1024 * 1024)
        bytes += line;

    struct PaintWatch : QObject
    {
        frmMain* form = nullptr;
        qsizetype textAtFirstPaint = -1;
        QString captionAtFirstPaint;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (form && watched == form && event->type() == QEvent::Paint && textAtFirstPaint < 0) {
                textAtFirstPaint = form->rtfMain->TextView().size();
                captionAtFirstPaint = form->windowTitle();
            }
            return false;
        }
    } watch;
    RunningApp app;
    const QString path = app.folder.write("big.log", bytes);
    qApp->installEventFilter(&watch);
    // The window exists once start-up begins: it is known from the first paint of a main window.
    struct FindForm : QObject
    {
        PaintWatch* watch;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (!watch->form && event->type() == QEvent::Show)
                watch->form = qobject_cast<frmMain*>(watched);
            return false;
        }
    } find;
    find.watch = &watch;
    qApp->installEventFilter(&find);
    QVERIFY(app.start(path));
    qApp->removeEventFilter(&find);
    qApp->removeEventFilter(&watch);
    QCOMPARE(watch.form, &app.form());
    QCOMPARE(watch.textAtFirstPaint, 0);
    QVERIFY2(watch.captionAtFirstPaint.contains(QStringLiteral("big.log")), qPrintable(watch.captionAtFirstPaint));
    QCOMPARE(app.form().rtfMain->TextBytes(), bytes);
    QVERIFY(app.form().isVisible());
}

void tst_BigFiles::bytesBeyondAsciiDecodedWhereTheyAre_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Text of ASCII around a few bytes of Windows-1252, or around too many to decode one by one.
    QByteArray big(EditorPane::LoadChunkBytes + 100, 'x');
    for (qsizetype i = 80; i < big.size(); i += 81)
        big[i] = '\n';
    QByteArray stray = big;
    stray[EditorPane::LoadChunkBytes - 1] = char(0xE9);
    QTest::newRow("one stray byte in a big file") << stray;
    QTest::newRow("at the start, in a run and at the end")
        << QByteArray("\xe9t\xe9 \x93quoted\x94 \x80\x80\x80 na\xefve\r\nlast \xff");
    QByteArray many = big;
    for (qsizetype i = 3; i < many.size(); i += 97)
        if (many[i] != '\n')
            many[i] = char(0xE8);
    QTest::newRow("more pieces than are decoded one by one") << many;
}

void tst_BigFiles::bytesBeyondAsciiDecodedWhereTheyAre()
{
    QFETCH(QByteArray, bytes);
    QByteArray expected;
    QVERIFY(TextEncoding::Decode(bytes, {TextEncoding::Kind::Windows1252, false}, &expected));

    RunningApp app;
    QVERIFY(app.start(app.folder.write("first.txt", "old text")));
    const QString path = app.folder.write("legacy.txt", bytes);
    Document& document = app.form().document();
    QVERIFY(modMain::LoadDocument(app.form(), document, path));
    EditorPane& editor = *app.form().rtfMain;
    QCOMPARE(document.Encoding().kind, TextEncoding::Kind::Windows1252);
    QVERIFY(editor.TextBytes() == expected);
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.TextLength(), int(QString::fromUtf8(expected).size()));
    QCOMPARE(app.messages.shown().size(), 0);
    // The decoding is part of the load: Undo has nothing to take back.
    editor.Undo();
    QVERIFY(editor.TextBytes() == expected);
    // Saved unedited, the file is what it was, byte for byte.
    const QString copy = app.folder.file(QStringLiteral("saved.txt"));
    QVERIFY(document.Write(copy).error.isEmpty());
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll() == bytes);
}

void tst_BigFiles::backupOfABigFileIsTheFileAsOpened()
{
    // Big enough to be copied while the window goes on.
    const auto bigText = [](char fill) {
        QByteArray bytes(33 * 1024 * 1024, fill);
        for (qsizetype i = 99; i < bytes.size(); i += 100)
            bytes[i] = '\n';
        return bytes;
    };
    const QByteArray first = bigText('a');
    const QByteArray second = bigText('b');
    RunningApp app;
    QVERIFY(app.start());
    const QString path = app.folder.write("big.log", first);
    QString backup;
    QVERIFY(modMain::BackupDocument(path, &backup));
    // Another program puts a new file in its place at once: the copy is of the file as it was.
    const QString replacement = app.folder.write("big.log.new", second);
    QCOMPARE(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    // The readers of backup copies wait for the copy: the backup differs from the file now.
    QVERIFY(modMain::BackupDiffers(path));
    QFile copy(backup);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == first);
    QCOMPARE(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    copy.close();

    // Copies of one name are put in place in the order they were asked for: the last one stays.
    QVERIFY(modMain::BackupDocument(path, &backup));
    app.folder.write("big.log", first);
    QVERIFY(modMain::BackupDocument(path, &backup));
    QVERIFY(!modMain::BackupDiffers(path));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == first);
    // Nothing of the copies' own is left in the document folder.
    const QStringList left = QDir(QFileInfo(backup).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.filter(QStringLiteral(".tmp")), QStringList());
}

void tst_BigFiles::hugeFileAsksFirst()
{
    RunningApp app;
    const QString first = app.folder.write("first.txt", "old text");
    QVERIFY(app.start(first));
    const QString caption = app.form().windowTitle();
    const QString huge = writeHugeFile(app.folder);
    QVERIFY(!huge.isEmpty());

    app.messages.answer(modMain::vbNo);
    QVERIFY(!modMain::LoadDocument(app.form(), app.form().document(), huge));
    QCOMPARE(app.messages.shown().size(), 1);
    QVERIFY(app.messages.prompts().first().contains(QStringLiteral("Open it anyway?")));
    QCOMPARE(app.messages.shown().first().style, short(modMain::vbYesNo + modMain::vbQuestion));
    QCOMPARE(app.form().rtfMain->TextBytes(), QByteArray("old text"));
    QCOMPARE(app.form().document().Path(), first);
    QCOMPARE(app.form().windowTitle(), caption);
}

void tst_BigFiles::hugeFileOnTheCommandLine()
{
    RunningApp app;
    const QString huge = writeHugeFile(app.folder);
    QVERIFY(!huge.isEmpty());

    // Declined at start-up: the program goes on with a new untitled document.
    app.messages.answer(modMain::vbNo);
    QVERIFY(app.start(huge));
    QCOMPARE(app.messages.shown().size(), 1);
    QVERIFY(app.messages.prompts().first().contains(QStringLiteral("Open it anyway?")));
    QVERIFY(modMain::IsUntitledPath(app.form().document().Path()));
    QVERIFY(app.form().rtfMain->TextBytes().isEmpty());
}

void tst_BigFiles::failedReadKeepsTheDocumentShown()
{
    // This file opens, but reading it fails: the failure comes after the load has begun.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    QFile probe(unreadable);
    if (!probe.open(QIODevice::ReadOnly) || probe.read(1).size() == 1)
        QSKIP("needs a file whose reads fail");
    probe.close();

    RunningApp app;
    const QString first = app.folder.write("first.txt", "old\r\ntext");
    QVERIFY(app.start(first));
    EditorPane& editor = *app.form().rtfMain;
    editor.SetSelStart(9);
    editor.SetSelText(QStringLiteral("!"));
    const QString caption = app.form().windowTitle();

    QVERIFY(!modMain::LoadDocument(app.form(), app.form().document(), unreadable));
    QCOMPARE(app.messages.shown().size(), 1);
    QVERIFY(app.messages.prompts().first().contains(QStringLiteral("could not open the file")));
    QCOMPARE(editor.TextBytes(), QByteArray("old\r\ntext!"));
    QVERIFY(editor.IsModified());
    QCOMPARE(app.form().document().Path(), first);
    QCOMPARE(app.form().windowTitle(), caption);
    // The document shown before is still the one edited, with its line end and its history.
    QTest::keyClick(editor.editorWidget(), Qt::Key_Return);
    QCOMPARE(editor.TextBytes(), QByteArray("old\r\ntext!\r\n"));
    editor.Undo();
    editor.Undo();
    QCOMPARE(editor.TextBytes(), QByteArray("old\r\ntext"));
}

void tst_BigFiles::formatOnABigDocument()
{
    // A document this big is held without room for formats until the first one is applied.
    QByteArray bytes = "see http://example.com here\n";
    while (bytes.size() < EditorPane::StylelessFromBytes)
        bytes += "a line of plain text to fill the document with, caf\xc3\xa9\n";
    RunningApp app;
    QVERIFY(app.start(app.folder.write("big.txt", bytes)));
    EditorPane& editor = *app.form().rtfMain;
    editor.SetSelStart(0);
    editor.SetSelText(QStringLiteral(">"));
    editor.MarkLinks(0, 40, {{5, 23}});
    editor.SetSelStart(1000);
    editor.SetSelLength(20);

    QFont bold = editor.Font();
    bold.setBold(true);
    editor.SetSelFont(bold, QColor(Qt::red));
    QVERIFY(editor.SelFont().bold());
    QCOMPARE(editor.SelStart(), 1000);
    QCOMPARE(editor.SelLength(), 20);
    QVERIFY(editor.IsModified());
    QCOMPARE(editor.TextBytes(), ">" + bytes);
    // The rest keeps the base font, and the link mark is still there.
    editor.SetSelStart(500);
    QVERIFY(!editor.SelFont().bold());
    QSignalSpy links(&editor, &EditorPane::LinkClicked);
    editor.SetSelStart(0);
    QTest::mouseClick(editor.editorWidget()->viewport(), Qt::LeftButton, {},
                      editor.PointFromChar(8) + QPoint(3, editor.LineHeightPixels() / 2));
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first(), (QList<QVariant>{5, 23}));
    // Typing in formatted text takes its format.
    editor.SetSelStart(1010);
    QTest::keyClick(editor.editorWidget(), Qt::Key_Z);
    QVERIFY(editor.SelFont().bold());
}

void tst_BigFiles::fileThatReportsNoSize()
{
    // Files of /proc report a size of 0 and are read to their end all the same.
    const QString path = QStringLiteral("/proc/self/status");
    if (QFileInfo(path).size() != 0)
        QSKIP("needs a file that reports no size");
    RunningApp app;
    QVERIFY(app.start(app.folder.write("first.txt", "old text")));
    QVERIFY(modMain::LoadDocument(app.form(), app.form().document(), path));
    const QByteArray text = app.form().rtfMain->TextBytes();
    QVERIFY(text.startsWith("Name:"));
    QVERIFY(text.contains("\nPid:"));
    QCOMPARE(app.form().document().Path(), path);
}

void tst_BigFiles::bigTextIsHeldOnHugePages()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer builds keep the sanitizer's own allocator");
#endif
    // A page fault per 4 KB made loading 100 MB slower than reading it: the text of a big file is
    // held in memory the kernel is asked to give 2 MB pages.
    RunningApp app;
    QVERIFY(app.start(app.folder.write("big.txt", QByteArray(12 * 1024 * 1024, 'x') + "\nend\n")));
    const QByteArrayView text = app.form().rtfMain->TextView();
    QCOMPARE(text.size(), 12 * 1024 * 1024 + 5);
    const QByteArrayList flags = mappingFlags(text.data() + text.size() / 2);
    QVERIFY2(!flags.isEmpty(), "the text's mapping is not in /proc/self/smaps");
    QVERIFY2(flags.contains("hg"), flags.join(' ').constData());
}

QTEST_MAIN(tst_BigFiles)
#include "tst_bigfiles.moc"
