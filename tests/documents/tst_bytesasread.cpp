#include "FileSession.h"

#include "documents/Document.h"
#include "documents/EncodingChoices.h"

#include <QFileInfo>
#include <QTimer>

// Files shown as their bytes because they are not plain UTF-8: opening one says why, once; edits
// that may damage such a file are written only when the person says so, on every path that writes
// it; an unedited one is written back byte for byte.
class tst_BytesAsRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingSaysWhyOnce_data();
    void openingSaysWhyOnce();
    void toldOnceForEachFile();
    void editsAskBeforeTheyAreWritten_data();
    void editsAskBeforeTheyAreWritten();
    void everyWriteOfTheFileAsks_data();
    void everyWriteOfTheFileAsks();
};

namespace {

// UTF-16 LE without a mark, ASCII text.
QByteArray utf16le(const QByteArray& ascii)
{
    QByteArray bytes;
    for (const char c : ascii)
        bytes += QByteArray(1, c) + QByteArray(1, '\0');
    return bytes;
}

// A short file that is no text: a header, NUL bytes and every other byte value below 0x20.
QByteArray binary()
{
    QByteArray bytes("\x7f" "ELF\x02\x01\x01", 7);
    for (int b = 0; b < 32; ++b)
        bytes += char(b);
    return bytes + QByteArray(16, '\0') + "data";
}

const QByteArray kRussian = QString::fromUtf8("Привет, мир! Ещё одна строка.\n").toUtf8();

// What the person was told in information boxes (the questions of the commands left out).
QStringList notices(const FileSession& s)
{
    QStringList told;
    for (const modMain::MessageRequest& request : s.app.messages.shown())
        if (request.style == modMain::vbInformation)
            told << request.prompt;
    return told;
}

QByteArray shiftJis(const QString& text)
{
    QByteArray bytes;
    TextEncoding::Encode(text.toUtf8(), TextEncoding::Encoding{TextEncoding::Kind::ShiftJis, false}, &bytes);
    return bytes;
}

} // namespace

void tst_BytesAsRead::openingSaysWhyOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("notice"); // a part of the notice; empty: nothing is said
    QTest::newRow("UTF-8 with two stray bytes")
        << kRussian + "\xff" + kRussian + "\xfe"
        << "doc.txt is UTF-8 text with 2 bytes that are not UTF-8. They are shown as byte marks and written back "
           "unchanged.";
    QTest::newRow("UTF-8 with one stray byte")
        << kRussian + "\x80" << "doc.txt is UTF-8 text with 1 byte that is not UTF-8. It is shown as a byte mark";
    QTest::newRow("UTF-8 with its mark and a stray byte")
        << QByteArray("\xef\xbb\xbf") + kRussian + "\xc0" << "with 1 byte that is not UTF-8";
    QTest::newRow("UTF-16 LE, odd length, no mark")
        << utf16le("hello, world\r\n") + "!" << "doc.txt looks like UTF-16 text, but it has an odd number of bytes";
    QTest::newRow("UTF-16 LE, odd length, with its mark")
        << QByteArray("\xff\xfe") + utf16le("hello") + "!" << "it has an odd number of bytes";
    QTest::newRow("UTF-16 LE, half a surrogate pair, no mark")
        << utf16le("hello, world") + QByteArray("\x00\xd8", 2) + utf16le("again")
        << "doc.txt looks like UTF-16 text, but some of its characters are broken.";
    QTest::newRow("UTF-16 LE, half a surrogate pair, with its mark")
        << QByteArray("\xff\xfe\x00\xd8\x41\x00", 6) << "some of its characters are broken";
    QTest::newRow("binary with NUL bytes") << binary() << "doc.txt does not look like text";
    QTest::newRow("valid UTF-8") << kRussian << QString();
    QTest::newRow("ASCII") << QByteArray("plain text\n") << QString();
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 na\xefve, \x93quoted\x94\r\n") << QString();
    QTest::newRow("Shift-JIS")
        << shiftJis(QString::fromUtf8("日本語のテキストです。これは長い文です。\n").repeated(4)) << QString();
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xff\xfe") + utf16le("fine") << QString();
}

void tst_BytesAsRead::openingSaysWhyOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, notice);
    FileSession s;
    const QString doc = s.document("doc.txt", bytes);
    QVERIFY(s.app.start());
    s.open(doc);
    QCOMPARE(s.form().document().Path(), doc);
    if (notice.isEmpty()) {
        QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.prompts().join(" | ")));
        return;
    }
    QCOMPARE(s.app.messages.shown().size(), 1);
    QVERIFY2(s.app.messages.prompts().first().contains(notice), qPrintable(s.app.messages.prompts().first()));
    QCOMPARE(s.app.messages.shown().first().style, int(modMain::vbInformation));
    QVERIFY(!s.app.messages.shown().first().logged);
    // Shown as read, and written back as it was.
    QCOMPARE(s.form().document().EncodingText(), QStringLiteral("UTF-8 (bytes as read)"));
    QCOMPARE(s.text(), bytes);
    s.trigger("nnuSave");
    QCOMPARE(s.app.messages.shown().size(), 1);
    QCOMPARE(TempAppFolder::read(doc), bytes);

    // Opened again: already told.
    s.open(doc);
    QCOMPARE(notices(s).size(), 1);
}

// The command line, a switch in the tree and Reopen with Encoding tell of a file at most once; another
// file is told of in its turn, and a file first shown as text is told of when Reopen shows it as read.
void tst_BytesAsRead::toldOnceForEachFile()
{
    FileSession s;
    const QByteArray stray = kRussian + "\xff";
    const QString a = s.document("a.txt", stray);
    const QString b = s.document("b.bin", binary());
    QVERIFY(s.app.start(a));
    QCOMPARE(s.app.messages.prompts(), QStringList{"a.txt is UTF-8 text with 1 byte that is not UTF-8. It is shown "
                                                   "as a byte mark and written back unchanged."});
    s.app.messages.clear();

    s.trigger("mnuReopenCP1252");
    s.trigger("mnuReopenUTF8");
    QCOMPARE(s.form().document().EncodingText(), QStringLiteral("UTF-8 (bytes as read)"));
    QVERIFY(s.app.messages.shown().isEmpty());

    s.open(b);
    QCOMPARE(notices(s).size(), 1);
    QVERIFY2(notices(s).first().startsWith("b.bin does not look like text"), qPrintable(notices(s).first()));
    s.app.messages.clear();

    frmMain& form = s.form();
    for (const QString& path : {a, b, a}) {
        form.tvFiles->setCurrentItem(modMain::TreeNode(*form.tvFiles, path));
        modMain::SwitchToNode(form, modMain::TreeNode(*form.tvFiles, path));
        QCOMPARE(form.document().Path(), path);
    }
    QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.prompts().join(" | ")));

    // Read as Windows-1252 by an earlier choice, the file opens as text and says nothing; Reopen
    // with Encoding > UTF-8 shows it as read, and says why.
    const QString c = s.document("c.txt", stray);
    EncodingChoices::Remember(c, TextEncoding::Encoding{TextEncoding::Kind::Windows1252, false});
    s.open(c);
    QVERIFY(notices(s).isEmpty());
    s.trigger("mnuReopenUTF8");
    QCOMPARE(notices(s).size(), 1);
    QVERIFY2(notices(s).first().startsWith("c.txt is UTF-8 text with 1 byte"), qPrintable(notices(s).first()));
}

void tst_BytesAsRead::editsAskBeforeTheyAreWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");    // a part of the question
    QTest::addColumn<short>("answer");
    const QByteArray oddUtf16 = utf16le("hello") + "!";
    const QString notUtf16 = "not valid UTF-16";
    const QString notText = "does not look like text";
    QTest::newRow("odd UTF-16, Yes: written as shown") << oddUtf16 << notUtf16 << short(modMain::vbYes);
    QTest::newRow("odd UTF-16, No: nothing written") << oddUtf16 << notUtf16 << short(modMain::vbNo);
    QTest::newRow("binary, Yes: written as shown") << binary() << notText << short(modMain::vbYes);
    QTest::newRow("binary, No: nothing written") << binary() << notText << short(modMain::vbNo);
}

void tst_BytesAsRead::editsAskBeforeTheyAreWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QFETCH(short, answer);
    FileSession s;
    const QString doc = s.document("doc.bin", bytes);
    QVERIFY(s.app.start());
    s.open(doc);
    s.app.messages.clear();

    s.form().rtfMain->SetSelStart(0);
    s.type("typed");
    s.answer(answer);
    s.trigger("nnuSave");
    QCOMPARE(s.app.messages.shown().size(), 1);
    const modMain::MessageRequest asked = s.app.messages.shown().first();
    QVERIFY2(asked.prompt.startsWith(QDir::toNativeSeparators(doc)) && asked.prompt.contains(why) &&
                 asked.prompt.endsWith("Save it anyway?"),
             qPrintable(asked.prompt));
    QCOMPARE(asked.style, int(modMain::vbYesNo + modMain::vbExclamation));
    if (answer == modMain::vbNo) {
        QCOMPARE(TempAppFolder::read(doc), bytes);
        QCOMPARE(s.text(), "typed" + bytes);
        QVERIFY(s.form().rtfMain->IsModified());
        return;
    }
    QCOMPARE(TempAppFolder::read(doc), "typed" + bytes);
    QVERIFY(!s.form().rtfMain->IsModified());
    // Said once for this opening of the file: later edits are written without asking again.
    s.typeAtEnd("more");
    s.trigger("nnuSave");
    QCOMPARE(s.app.messages.shown().size(), 1);
    QCOMPARE(TempAppFolder::read(doc), "typed" + bytes + "more");
}

void tst_BytesAsRead::everyWriteOfTheFileAsks_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Save As") << "Save As";
    QTest::newRow("a switch in the tree") << "tree";
    QTest::newRow("Close") << "Close";
    QTest::newRow("auto-save") << "auto-save";
}

// Each path that writes the document's file asks first (auto-save, which asks nothing, writes
// nothing and says so once); No leaves the file as it was and the text in the editor.
void tst_BytesAsRead::everyWriteOfTheFileAsks()
{
    QFETCH(QString, path);
    FileSession s;
    if (path == "auto-save")
        s.app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=1\r\n");
    const QByteArray bytes = binary();
    const QString doc = s.document("doc.bin", bytes);
    const QString other = s.document("other.txt", "other\n");
    const QString copy = s.app.folder.file("docs/copy.bin");
    QVERIFY(s.app.start(other));
    s.open(doc);
    s.app.messages.clear();
    frmMain& form = s.form();
    s.typeAtEnd("typed");

    if (path == "Save As") {
        s.dialogs.choose(copy);
        s.trigger("mnuSaveAs");
    } else if (path == "tree") {
        form.tvFiles->setCurrentItem(modMain::TreeNode(*form.tvFiles, other));
        modMain::SwitchToNode(form, modMain::TreeNode(*form.tvFiles, other));
    } else if (path == "Close") {
        s.answer(modMain::vbYes); // save first? Yes; then the question here is answered No.
        s.trigger("mnuClose");
    } else {
        for (int tick = 0; tick < 4; ++tick)
            QVERIFY(QMetaObject::invokeMethod(form.tmrAuto, "timeout", Qt::DirectConnection));
    }

    const QString asked = s.app.messages.prompts().join(" | ");
    if (path == "auto-save") {
        QCOMPARE(s.app.messages.shown().size(), 1);
        QVERIFY2(asked.contains("could not auto-save") && asked.contains("your edits may damage it"),
                 qPrintable(asked));
        QCOMPARE(s.app.messages.shown().first().style, int(modMain::vbExclamation));
    } else {
        QVERIFY2(asked.contains("does not look like text") && asked.endsWith("Save it anyway?"), qPrintable(asked));
    }
    QCOMPARE(TempAppFolder::read(doc), bytes);
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(form.document().Path(), doc);
    QCOMPARE(s.text(), bytes + "typed");
    QVERIFY(form.rtfMain->IsModified());
}

QTEST_MAIN(tst_BytesAsRead)
#include "tst_bytesasread.moc"
