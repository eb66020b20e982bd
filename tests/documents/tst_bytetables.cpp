#include "documents/ByteConversions.h"
#include "documents/TextEncoding.h"

#include <QTest>

// The 8-bit encodings read through tables: the same text as the C library's converter gives for
// the whole file, and back to the same bytes, wherever runs of ASCII begin and end; and the check
// of UTF-8 every opened file passes through.
class tst_ByteTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheConverterDoes_data();
    void readsAsTheConverterDoes();
    void utf8Check_data();
    void utf8Check();
};

namespace {
// The C library's names of the encodings read through tables.
const char* converterOf(TextEncoding::Kind kind)
{
    using TextEncoding::Kind;
    switch (kind) {
    case Kind::Windows1251:
        return "CP1251";
    case Kind::Koi8R:
        return "KOI8-R";
    case Kind::Dos437:
        return "CP437";
    case Kind::MacRoman:
        return "MACINTOSH";
    case Kind::Iso8859_7:
        return "ISO-8859-7";
    case Kind::Latin9:
        return "ISO-8859-15";
    case Kind::Windows1250:
        return "CP1250";
    default:
        return nullptr;
    }
}
} // namespace

void tst_ByteTables::readsAsTheConverterDoes_data()
{
    QTest::addColumn<int>("kindNumber");
    for (const TextEncoding::Kind kind :
         {TextEncoding::Kind::Windows1251, TextEncoding::Kind::Koi8R, TextEncoding::Kind::Dos437,
          TextEncoding::Kind::MacRoman, TextEncoding::Kind::Iso8859_7, TextEncoding::Kind::Latin9,
          TextEncoding::Kind::Windows1250})
        QTest::newRow(converterOf(kind)) << int(kind);
}

void tst_ByteTables::readsAsTheConverterDoes()
{
    QFETCH(int, kindNumber);
    const auto kind = TextEncoding::Kind(kindNumber);
    // Every byte the encoding assigns, each after a run of ASCII of another length (0 to 17), so
    // that the runs start and end at every offset of an eight-byte word.
    QByteArray bytes;
    for (int b = 0x80; b < 0x100; ++b) {
        QByteArray one(1, char(b));
        QByteArray read;
        if (!ByteConversions::Convert("UTF-8", converterOf(kind), one, &read))
            continue;
        bytes += QByteArray(b % 18, char('a' + b % 26));
        bytes += one;
        if (b % 5 == 0)
            bytes += "\r\n";
    }
    bytes += "tail";
    QByteArray expected;
    QVERIFY(ByteConversions::Convert("UTF-8", converterOf(kind), bytes, &expected));

    QByteArray text;
    QVERIFY(TextEncoding::Decode(bytes, {kind, false}, &text));
    QCOMPARE(text, expected);
    QByteArray back;
    QVERIFY(TextEncoding::Encode(text, {kind, false}, &back));
    QCOMPARE(back, bytes);
    // A character the encoding has no byte for is refused, not written as another.
    QVERIFY(!TextEncoding::Encode(text + "\xe2\x98\x83", {kind, false}, &back));
}

void tst_ByteTables::utf8Check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII past a word") << QByteArray("0123456789abcdef!") << true;
    QTest::newRow("two, three and four bytes") << QByteArray("\xd0\x96 \xe2\x82\xac \xf0\x9f\x98\x80") << true;
    QTest::newRow("last of the planes") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("overlong two") << QByteArray("ab\xc0\x80") << false;
    QTest::newRow("overlong three") << QByteArray("\xe0\x80\x80") << false;
    QTest::newRow("overlong four") << QByteArray("\xf0\x80\x80\x80") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("cut at the end") << QByteArray("12345678\xe2\x82") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("lead without continuation") << QByteArray("\xc3" "A") << false;
}

void tst_ByteTables::utf8Check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(TextEncoding::IsUtf8(bytes), valid);
}

QTEST_MAIN(tst_ByteTables)
#include "tst_bytetables.moc"
