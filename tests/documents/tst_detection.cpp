#include "FileSession.h"

#include "documents/Document.h"
#include "editor/EditorPane.h"

#include <QFile>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <iconv.h>

// Files without a byte-order mark opened in the encoding they were written in: texts of many
// languages in their usual encodings, short (about 400 bytes) and longer (about 4 KB), and the
// guards: UTF-8 stays UTF-8, Western European text stays Windows-1252, binary bytes stay as read.
class tst_Detection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOpensInItsEncoding_data();
    void textOpensInItsEncoding();
    void utf16WithoutMark_data();
    void utf16WithoutMark();
    void guards_data();
    void guards();
};

namespace {

// The text in an encoding, converted by the C library (not by the program under test).
QByteArray converted(const QString& text, const char* encoding)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == iconv_t(-1))
        return QByteArray();
    QByteArray out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    char* target = out.data();
    size_t targetLeft = size_t(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &target, &targetLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        return QByteArray();
    out.truncate(out.size() - qsizetype(targetLeft));
    return out;
}

QString sample(const QString& language)
{
    QFile file(QFINDTESTDATA(QStringLiteral("samples/") + language + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The start of the text that takes about `bytes` bytes in the encoding, ending at a whole word
// (or character, in a script without spaces);
// or the text repeated until it takes that many.
QString sized(const QString& text, const char* encoding, int bytes)
{
    if (converted(text, encoding).size() < bytes) {
        QString longer = text;
        while (converted(longer, encoding).size() < bytes)
            longer += text;
        return longer;
    }
    QString part = text;
    while (converted(part, encoding).size() > bytes) {
        const qsizetype space = part.lastIndexOf(QLatin1Char(' '));
        part.truncate(space > 0 ? space : part.size() - 1);
    }
    return part;
}

// Opens the file as the person would.
void openFile(FileSession& s, const QString& path)
{
    s.open(path);
    QCOMPARE(s.form().document().Path(), path);
    s.app.messages.clear();
}

} // namespace

void tst_Detection::textOpensInItsEncoding_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("converter"); // the C library's name of the encoding
    QTest::addColumn<QString>("encoding");     // as the program names it
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("twin"); // an encoding in which these bytes read the same, also right
    const struct
    {
        const char* language;
        const char* converter;
        const char* encoding;
        const char* twin = "";
    } rows[] = {
        {"russian", "CP1251", "Windows-1251"},
        {"russian", "KOI8-R", "KOI8-R"},
        {"russian", "CP866", "DOS 866"},
        {"russian", "ISO-8859-5", "ISO-8859-5"},
        {"ukrainian", "CP1251", "Windows-1251"},
        {"ukrainian", "KOI8-U", "KOI8-U"},
        {"greek", "CP1253", "Windows-1253"},
        {"turkish", "CP1254", "Windows-1254"},
        {"hebrew", "CP1255", "Windows-1255"},
        {"arabic", "CP1256", "Windows-1256"},
        {"arabic", "ISO-8859-6", "ISO-8859-6"},
        {"polish", "CP1250", "Windows-1250"},
        {"polish", "ISO-8859-2", "ISO-8859-2"},
        {"czech", "CP1250", "Windows-1250"},
        {"czech", "ISO-8859-2", "ISO-8859-2"},
        {"japanese", "CP932", "Shift-JIS"},
        {"japanese", "EUC-JP", "EUC-JP"},
        {"chinese-simplified", "GB18030", "GB18030"},
        {"chinese-traditional", "BIG5", "Big5"},
        {"korean", "EUC-KR", "EUC-KR"},
        {"french", "CP1252", "Windows-1252"},
        {"french", "ISO-8859-15", "ISO-8859-15"},
        {"german", "CP1252", "Windows-1252"},
        {"spanish", "CP1252", "Windows-1252"},
        {"portuguese", "CP1252", "Windows-1252"},
        {"bulgarian", "CP1251", "Windows-1251"},
        // Hungarian's letters have the same bytes in both, and Lithuanian's in both Baltic ones.
        {"hungarian", "CP1250", "Windows-1250", "ISO-8859-2"},
        {"hungarian", "ISO-8859-2", "ISO-8859-2"},
        {"lithuanian", "CP1257", "Windows-1257"},
        {"lithuanian", "ISO-8859-13", "ISO-8859-13", "Windows-1257"},
        {"vietnamese", "CP1258", "Windows-1258"},
        {"thai", "ISO-8859-11", "ISO-8859-11"},
    };
    for (const auto& row : rows)
        for (const int bytes : {400, 4096})
            QTest::addRow("%s in %s, %d bytes", row.language, row.converter, bytes)
                << row.language << QByteArray(row.converter) << row.encoding << bytes << row.twin;
}

void tst_Detection::textOpensInItsEncoding()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, converter);
    QFETCH(QString, encoding);
    QFETCH(int, bytes);
    QFETCH(QString, twin);
    const QString text = sized(sample(language), converter.constData(), bytes);
    QVERIFY(!text.isEmpty());
    const QByteArray file = converted(text, converter.constData());
    QVERIFY(!file.isEmpty());
    FileSession s;
    const QString doc = s.document("doc.txt", file);
    QVERIFY(s.app.start());
    openFile(s, doc);
    const QString found = s.form().document().EncodingText();
    if (twin.isEmpty() || found != twin)
        QCOMPARE(found, encoding);
    QCOMPARE(s.form().rtfMain->Text(), text);
    QCOMPARE(s.form().document().Origin(), Document::EncodingOrigin::Detected);
    // Saved without an edit: the same bytes.
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), file);
    // A letter of the language typed at the start is saved as its bytes in the file's encoding.
    const auto letter = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
    QVERIFY(letter != text.cend());
    EditorPane& editor = *s.form().rtfMain;
    editor.SetSelStart(0);
    QTest::sendKeyEvent(QTest::Click, editor.editorWidget(), Qt::Key_unknown, QString(*letter), Qt::NoModifier);
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), converted(QString(*letter), converter.constData()) + file);
}

void tst_Detection::utf16WithoutMark_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("converter");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("bytes");
    QTest::newRow("Russian, little-endian") << "russian" << QByteArray("UTF-16LE") << "UTF-16 LE" << 0;
    QTest::newRow("German, big-endian") << "german" << QByteArray("UTF-16BE") << "UTF-16 BE" << 0;
    QTest::newRow("Greek, little-endian") << "greek" << QByteArray("UTF-16LE") << "UTF-16 LE" << 0;
    // Longer than the start that detection looks at.
    QTest::newRow("Russian, little-endian, 400 KB") << "russian" << QByteArray("UTF-16LE") << "UTF-16 LE" << 400000;
}

void tst_Detection::utf16WithoutMark()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, converter);
    QFETCH(QString, encoding);
    QFETCH(int, bytes);
    const QString text = bytes ? sized(sample(language), converter.constData(), bytes) : sample(language);
    const QByteArray file = converted(text, converter.constData());
    FileSession s;
    const QString doc = s.document("doc.txt", file);
    QVERIFY(s.app.start());
    openFile(s, doc);
    QCOMPARE(s.form().document().EncodingText(), encoding);
    QCOMPARE(s.form().rtfMain->Text(), text);
    // A character typed lands in the file's own code units, and no mark is added.
    s.typeAtEnd(QStringLiteral("z"));
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), converted(text + QLatin1Char('z'), converter.constData()));
}

void tst_Detection::guards_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("a few Western accents") << QByteArray("caf\xe9\n") << "Windows-1252";
    QTest::newRow("Windows-1252 quotes and euro") << QByteArray("\x93quoted\x94 \x80 5, na\xefve") << "Windows-1252";
    QTest::newRow("UTF-8 Russian") << sample("russian").toUtf8() << "UTF-8 (bytes as read)";
    QTest::newRow("UTF-8 Japanese") << sample("japanese").toUtf8() << "UTF-8 (bytes as read)";
    QByteArray binary("\x7f" "ELF\x02\x01\x01", 7);
    for (int i = 0; i < 600; ++i)
        binary += char((i * 37) % 256);
    QTest::newRow("binary bytes") << binary << "UTF-8 (bytes as read)";
    QTest::newRow("two bytes and a NUL, not UTF-16") << QByteArray("a\0b\x80", 4) << "UTF-8 (bytes as read)";
}

// What must not be taken for another encoding.
void tst_Detection::guards()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, encoding);
    FileSession s;
    const QString doc = s.document("doc.txt", file);
    QVERIFY(s.app.start());
    openFile(s, doc);
    QCOMPARE(s.form().document().EncodingText(), encoding);
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), file);
}

QTEST_MAIN(tst_Detection)
#include "tst_detection.moc"
