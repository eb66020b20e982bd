#include "FileSession.h"

#include "documents/Document.h"
#include "documents/EncodingChoices.h"
#include "documents/EncodingCommands.h"
#include "documents/TextEncoding.h"
#include "settings/modSettings.h"

#include <QAction>
#include <QMenu>

// Documents in the common encodings: shown as text, saved back byte for byte, typed characters
// written in the document's own encoding; text the encoding cannot hold asks before it is saved;
// Reopen with Encoding and Convert to Encoding.
class tst_Encodings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openEditAndSave_data();
    void openEditAndSave();
    void characterTheEncodingCannotHoldAsksFirst_data();
    void characterTheEncodingCannotHoldAsksFirst();
    void shiftJisKeepsBackslashAndTilde();
    void reopenWithEncoding();
    void convertToEncoding();
    void everyEncodingHasItsItems();
    void reopenChecksTheShownEncodingAndIsRemembered();
    void rememberedChoicesAreBounded();
    void utf8WithStrayBytes();
};

namespace {

QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// Types text that has no key of its own on the test's keyboard, as an input method would.
void typeText(FileSession& s, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, s.form().rtfMain->editorWidget(), Qt::Key_unknown, QString(c), {});
        QTest::sendKeyEvent(QTest::Release, s.form().rtfMain->editorWidget(), Qt::Key_unknown, QString(c), {});
    }
}

// Opens the file, as the person would, and clears the question about the untitled document.
void openFile(FileSession& s, const QString& path)
{
    s.open(path);
    QCOMPARE(s.form().document().Path(), path);
    s.app.messages.clear();
}

} // namespace

void tst_Encodings::openEditAndSave_data()
{
    QTest::addColumn<QByteArray>("bytes");   // the file
    QTest::addColumn<QByteArray>("mark");    // its byte-order mark, which stays first
    QTest::addColumn<QString>("shows");      // text the editor must show
    QTest::addColumn<QString>("encoding");   // as Properties names it
    QTest::addColumn<QByteArray>("typedE");  // "é" typed at the start, in the file's encoding
    QTest::addColumn<bool>("asks");          // the save of it asks first (bytes that are no UTF-8 text)
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 na\xefve\r\n") << QByteArray() << QString::fromUtf8("café naïve")
                             << "Windows-1252" << QByteArray("\xe9") << false;
    QTest::newRow("Windows-1252, euro and unassigned bytes")
        << QByteArray("\x80 5 \x81\x8d\x8f\x90\x9d \x93quoted\x94") << QByteArray()
        << QString::fromUtf8("€ 5 \u0081\u008d\u008f\u0090\u009d “quoted”") << "Windows-1252" << QByteArray("\xe9")
        << false;
    QTest::newRow("UTF-16 LE with its mark")
        << QByteArray("\xff\xfe") + utf16(QString::fromUtf8("Grüße\r\n"), true) << QByteArray("\xff\xfe")
        << QString::fromUtf8("Grüße") << "UTF-16 LE, with byte-order mark" << QByteArray("\xe9\x00", 2) << false;
    QTest::newRow("UTF-16 BE with its mark")
        << QByteArray("\xfe\xff") + utf16(QString::fromUtf8("Привет"), false) << QByteArray("\xfe\xff")
        << QString::fromUtf8("Привет") << "UTF-16 BE, with byte-order mark" << QByteArray("\x00\xe9", 2) << false;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbf" "caf\xc3\xa9") << QByteArray("\xef\xbb\xbf")
                                         << QString::fromUtf8("café") << "UTF-8, with byte-order mark"
                                         << QByteArray("\xc3\xa9") << false;
    QTest::newRow("plain UTF-8") << QByteArray("na\xc3\xafve") << QByteArray() << QString::fromUtf8("naïve")
                                 << "UTF-8 (bytes as read)" << QByteArray("\xc3\xa9") << false;
    // Six bytes of Shift-JIS are too few to tell from an 8-bit text: Windows-1252, byte for byte.
    QTest::newRow("Shift-JIS") << QByteArray("\x93\xfa\x96\x7b\x8c\xea") << QByteArray()
                               << QString::fromUtf8("“ú–{Œê") << "Windows-1252" << QByteArray("\xe9") << false;
    QTest::newRow("UTF-16 with a mark and an odd length: as read")
        << QByteArray("\xff\xfeh\0i\0!", 7) << QByteArray() << QStringLiteral("h") << "UTF-8 (bytes as read)"
        << QByteArray("\xc3\xa9") << true;
    QTest::newRow("UTF-16 with half a surrogate pair: as read")
        << QByteArray("\xff\xfe\x00\xd8\x41\x00", 6) << QByteArray() << QStringLiteral("A")
        << "UTF-8 (bytes as read)" << QByteArray("\xc3\xa9") << true;
    // NUL bytes and all: no text, shown as read.
    QTest::newRow("every byte value") << allBytes() << QByteArray() << QStringLiteral("ABC")
                                      << "UTF-8 (bytes as read)" << QByteArray("\xc3\xa9") << true;
}

void tst_Encodings::openEditAndSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, mark);
    QFETCH(QString, shows);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, typedE);
    QFETCH(bool, asks);
    FileSession s;
    const QString doc = s.document("doc.txt", bytes);
    QVERIFY(s.app.start());
    openFile(s, doc);
    frmMain& form = s.form();
    QVERIFY2(form.rtfMain->Text().contains(shows), qPrintable(form.rtfMain->Text()));
    QCOMPARE(form.document().EncodingText(), encoding);

    // Saved without an edit: the same bytes.
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), bytes);

    // A character typed at the start lands in the file's own encoding, after its mark.
    form.rtfMain->SetSelStart(0);
    typeText(s, QString::fromUtf8("é"));
    if (asks)
        s.answer(modMain::vbYes);
    s.trigger("nnuSave");
    QCOMPARE(s.app.messages.shown().size(), asks ? 1 : 0);
    QCOMPARE(TempAppFolder::read(doc), mark + typedE + bytes.mid(mark.size()));
    QVERIFY(!form.rtfMain->IsModified());
}

void tst_Encodings::characterTheEncodingCannotHoldAsksFirst_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("reopen"); // the Reopen with Encoding item, if any
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<short>("answer");
    const QByteArray latin1("caf\xe9\n");
    QTest::newRow("Windows-1252, No: nothing is written")
        << latin1 << QByteArray() << QString::fromUtf8("中") << "Windows-1252" << short(modMain::vbNo);
    QTest::newRow("Windows-1252, Yes: saved as UTF-8")
        << latin1 << QByteArray() << QString::fromUtf8("中") << "Windows-1252" << short(modMain::vbYes);
    // The yen sign has a byte in Shift-JIS, but that byte reads back as the backslash.
    const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea\n");
    QTest::newRow("Shift-JIS, a yen sign, No") << shiftJis << QByteArray("mnuReopenShiftJIS") << QString::fromUtf8("¥")
                                               << "Shift-JIS" << short(modMain::vbNo);
    QTest::newRow("Shift-JIS, an overline, Yes") << shiftJis << QByteArray("mnuReopenShiftJIS")
                                                 << QString::fromUtf8("‾") << "Shift-JIS" << short(modMain::vbYes);
}

void tst_Encodings::characterTheEncodingCannotHoldAsksFirst()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, reopen);
    QFETCH(QString, typed);
    QFETCH(QString, encoding);
    QFETCH(short, answer);
    FileSession s;
    const QString doc = s.document("doc.txt", file);
    QVERIFY(s.app.start());
    openFile(s, doc);
    if (!reopen.isEmpty())
        s.trigger(reopen.constData());
    frmMain& form = s.form();
    QCOMPARE(form.document().EncodingText(), encoding);
    const QByteArray shown = form.rtfMain->TextBytes();
    form.rtfMain->SetSelStart(0);
    typeText(s, typed);
    s.answer(answer);
    s.trigger("nnuSave");

    QCOMPARE(s.app.messages.shown().size(), 1);
    QVERIFY(s.app.messages.prompts().first().contains(encoding));
    QCOMPARE(s.app.messages.shown().first().style, int(modMain::vbYesNo + modMain::vbQuestion));
    if (answer == modMain::vbNo) {
        QCOMPARE(TempAppFolder::read(doc), file);
        QVERIFY(form.rtfMain->IsModified());
        QCOMPARE(s.text(), typed.toUtf8() + shown);
    } else {
        QCOMPARE(TempAppFolder::read(doc), typed.toUtf8() + shown);
        QVERIFY(!form.rtfMain->IsModified());
        QCOMPARE(form.document().EncodingText(), QStringLiteral("UTF-8"));
    }
}

// The backslash and the tilde typed in a Shift-JIS text are written as the ASCII bytes, which
// read back as themselves.
void tst_Encodings::shiftJisKeepsBackslashAndTilde()
{
    FileSession s;
    const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea");
    const QString doc = s.document("doc.txt", shiftJis);
    QVERIFY(s.app.start());
    openFile(s, doc);
    s.trigger("mnuReopenShiftJIS");
    s.typeAtEnd(QStringLiteral("\\~"));
    s.trigger("nnuSave");
    QVERIFY(s.app.messages.shown().isEmpty());
    QCOMPARE(TempAppFolder::read(doc), shiftJis + "\\~");
}

void tst_Encodings::reopenWithEncoding()
{
    FileSession s;
    const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea");
    const QString doc = s.document("nihongo.txt", shiftJis);
    QVERIFY(s.app.start());
    openFile(s, doc);
    frmMain& form = s.form();

    // Windows-1252 to Shift-JIS: the text shows as it was written.
    s.trigger("mnuReopenShiftJIS");
    QCOMPARE(form.rtfMain->Text(), QString::fromUtf8("日本語"));
    QCOMPARE(form.document().EncodingText(), QStringLiteral("Shift-JIS"));
    form.rtfMain->SetSelStart(3);
    typeText(s, QString::fromUtf8("の"));
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), shiftJis + QByteArray("\x82\xcc"));

    // And back: the same bytes, read one by one.
    s.trigger("mnuReopenCP1252");
    QCOMPARE(form.document().EncodingText(), QStringLiteral("Windows-1252"));
    QCOMPARE(form.rtfMain->Text(), QString::fromUtf8("“ú–{Œê‚Ì"));

    // Bytes that are not valid in the encoding are refused, and nothing changes.
    s.app.messages.clear();
    s.trigger("mnuReopenUTF8");
    QVERIFY(s.app.messages.prompts().last().contains("cannot be read as UTF-8"));
    QCOMPARE(s.app.messages.shown().last().style, int(modMain::vbExclamation));
    QCOMPARE(form.document().EncodingText(), QStringLiteral("Windows-1252"));
    QCOMPARE(form.rtfMain->Text(), QString::fromUtf8("“ú–{Œê‚Ì"));
}

void tst_Encodings::convertToEncoding()
{
    FileSession s;
    const QString doc = s.document("doc.txt", "na\xc3\xafve \xe2\x82\xac\n");
    QVERIFY(s.app.start());
    openFile(s, doc);
    frmMain& form = s.form();

    // UTF-8 to Windows-1252: an edit like any other, written at the next save.
    s.trigger("mnuConvertToCP1252");
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(TempAppFolder::read(doc), QByteArray("na\xc3\xafve \xe2\x82\xac\n"));
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), QByteArray("na\xefve \x80\n"));

    // Latin-1 has no euro sign: refused, and the document stays as it is.
    s.app.messages.clear();
    s.trigger("mnuConvertToLatin1");
    QCOMPARE(s.app.messages.shown().size(), 1);
    QVERIFY(!form.rtfMain->IsModified());
    QCOMPARE(form.document().EncodingText(), QStringLiteral("Windows-1252"));

    // Windows-1252 to UTF-16 LE, which starts with its mark.
    s.trigger("mnuConvertToUTF16LE");
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), QByteArray("\xff\xfe") + utf16(QString::fromUtf8("naïve €\n"), true));
}

// Each encoding is offered in both submenus, in its group, under its name.
void tst_Encodings::everyEncodingHasItsItems()
{
    FileSession s;
    QVERIFY(s.app.start());
    for (const TextEncoding::Kind kind : TextEncoding::Choices()) {
        const QString suffix = modMain::EncodingItemSuffix(kind);
        const QString group = TextEncoding::GroupName(TextEncoding::GroupOf(kind));
        for (const QString prefix : {QStringLiteral("mnuReopen"), QStringLiteral("mnuConvertTo")}) {
            QAction* item = s.form().menuItem(prefix + suffix);
            QVERIFY2(item, qPrintable(prefix + suffix));
            QCOMPARE(item->text(), TextEncoding::Name(kind));
            const auto* submenu = qobject_cast<QMenu*>(item->parent());
            QVERIFY(submenu);
            QCOMPARE(submenu->title(), group);
        }
    }
}

// The Reopen submenu checks the encoding the text is shown in; a choice made there is the file's
// encoding the next time it is opened.
void tst_Encodings::reopenChecksTheShownEncodingAndIsRemembered()
{
    FileSession s;
    const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea");
    const QString doc = s.document("nihongo.txt", shiftJis);
    const QString other = s.document("other.txt", "other");
    QVERIFY(s.app.start());
    openFile(s, doc);
    frmMain& form = s.form();
    const auto checked = [&] {
        Q_EMIT form.menu(QStringLiteral("mnuReopenEncoding"))->aboutToShow();
        QStringList items;
        for (const TextEncoding::Kind kind : TextEncoding::Choices())
            if (form.menuItem(QStringLiteral("mnuReopen") + modMain::EncodingItemSuffix(kind))->isChecked())
                items << TextEncoding::Name(kind);
        return items;
    };
    QCOMPARE(checked(), QStringList{"Windows-1252"});
    QCOMPARE(form.document().Origin(), Document::EncodingOrigin::Detected);
    s.trigger("mnuReopenShiftJIS");
    QCOMPARE(checked(), QStringList{"Shift-JIS"});
    QCOMPARE(form.document().Origin(), Document::EncodingOrigin::Chosen);

    openFile(s, other);
    QCOMPARE(checked(), QStringList{"UTF-8"});
    openFile(s, doc);
    QCOMPARE(form.document().EncodingText(), QStringLiteral("Shift-JIS"));
    QCOMPARE(form.rtfMain->Text(), QString::fromUtf8("日本語"));
    QCOMPARE(form.document().Origin(), Document::EncodingOrigin::Chosen);
}

void tst_Encodings::rememberedChoicesAreBounded()
{
    FileSession s;
    QVERIFY(s.app.start());
    const TextEncoding::Encoding koi8{TextEncoding::Kind::Koi8R, false};
    for (int i = 0; i < EncodingChoices::kMaxChoices + 5; ++i)
        EncodingChoices::Remember(QStringLiteral("/docs/file=%1.txt").arg(i), koi8);
    QCOMPARE(modSettings::GetAllSettings(QString(), QStringLiteral("Encodings")).size(),
             qsizetype(EncodingChoices::kMaxChoices));
    TextEncoding::Encoding found;
    QVERIFY(!EncodingChoices::Find(QStringLiteral("/docs/file=0.txt"), &found));
    QVERIFY(EncodingChoices::Find(QStringLiteral("/docs/file=54.txt"), &found));
    QCOMPARE(found, koi8);
}

// UTF-8 with a stray byte opens as UTF-8, the byte kept; Reopen as UTF-8 takes it too.
void tst_Encodings::utf8WithStrayBytes()
{
    FileSession s;
    const QByteArray bytes = QString::fromUtf8("Привет, мир! Ещё строка.\n").toUtf8() + "\xff" +
                             QString::fromUtf8(" Grüße\n").toUtf8();
    const QString doc = s.document("doc.txt", bytes);
    QVERIFY(s.app.start());
    openFile(s, doc);
    frmMain& form = s.form();
    QCOMPARE(form.document().EncodingText(), QStringLiteral("UTF-8 (bytes as read)"));
    QCOMPARE(form.rtfMain->TextBytes(), bytes);
    s.trigger("mnuReopenUTF8");
    QVERIFY(s.app.messages.shown().isEmpty());
    QCOMPARE(form.rtfMain->TextBytes(), bytes);
    s.typeAtEnd(QStringLiteral("z"));
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), bytes + "z");
}

QTEST_MAIN(tst_Encodings)
#include "tst_encodings.moc"
