/*
 * Tests, without a GUI, how modPasteHTML handles the clipboard's "HTML Format" data.
 * GetHTMLHeaderValue returns the raw text of a named header field. ExtractHTMLFragment uses the
 * StartFragment and EndFragment fields as byte offsets and returns the bytes between them, or an
 * empty array for any bad field or range. HTMLFormatOf builds such data from plain HTML, and the
 * last test feeds its output back through the other two functions. clipboardData pads the header
 * so the fragment always starts at byte 150, which lets the offset fields be written as constants.
 */
#include "editing/modPasteHTML.h"

#include <QTest>

namespace {

// A 20-byte fragment.
const QByteArray kFragment("<b>Bold</b> &amp; co");

// Clipboard data in the "HTML Format" form whose header holds the given fields, laid out so that
// the fragment stands at the byte offsets 150 to 169 whatever the header's length.
QByteArray clipboardData(const QByteArray& headerFields, const QByteArray& fragment = kFragment)
{
    const QByteArray header = "Version:0.9\r\n" + headerFields;
    const QByteArray opening("<html><body><!--StartFragment-->");
    // For fields("0000000150", "0000000170") the header is 13 + 26 + 24 = 63 bytes and the opening
    // is 32, so the padding is 55 bytes and the 20-byte fragment fills offsets 150 to 169, with
    // end offset 170 just past it.
    const QByteArray padding(150 - header.size() - opening.size(), ' ');
    return header + padding + opening + fragment + "<!--EndFragment--></body></html>";
}

QByteArray fields(const QByteArray& start, const QByteArray& end)
{
    return "StartFragment:" + start + "\r\nEndFragment:" + end + "\r\n";
}

} // namespace

class tst_HtmlClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerValue_data();
    void headerValue();
    void fragment_data();
    void fragment();
    void htmlFormatOfClipboardHtml_data();
    void htmlFormatOfClipboardHtml();
};

void tst_HtmlClipboard::headerValue_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("value");
    // The value comes back raw, leading zeros and blanks untouched; the field name matches in any
    // case.
    QTest::newRow("leading zeros kept") << QByteArray("Version:0.9\r\nStartFragment:0000000150\r\n")
                                        << QByteArray("0000000150");
    QTest::newRow("name in another case") << QByteArray("startfragment:12\r\n") << QByteArray("12");
    QTest::newRow("blanks kept") << QByteArray("StartFragment: 12 \r\n") << QByteArray(" 12 ");
    // The first match wins, even when a later one sits inside a comment.
    QTest::newRow("first occurrence wins") << QByteArray("StartFragment:7\r\n<!-- StartFragment:9 -->\r\n")
                                           << QByteArray("7");
    QTest::newRow("missing") << QByteArray("Version:0.9\r\nEndFragment:12\r\n") << QByteArray();
    // The name must be followed directly by a colon, and the value must end with CR LF; a lone LF
    // leaves the value empty.
    QTest::newRow("no colon after the name") << QByteArray("<!--StartFragment-->\r\n") << QByteArray();
    QTest::newRow("no CR LF after the value") << QByteArray("StartFragment:12\n") << QByteArray();
}

void tst_HtmlClipboard::headerValue()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, value);
    QCOMPARE(modPasteHTML::GetHTMLHeaderValue(data, "StartFragment"), value);
}

void tst_HtmlClipboard::fragment_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("fragment");
    QTest::newRow("leading zeros") << clipboardData(fields("0000000150", "0000000170")) << kFragment;
    QTest::newRow("no leading zeros") << clipboardData(fields("150", "170")) << kFragment;
    QTest::newRow("lower-case field names")
        << clipboardData("startfragment:0000000150\r\nendfragment:0000000170\r\n") << kFragment;
    QTest::newRow("blanks before the number") << clipboardData(fields(" 150", " 170")) << kFragment;
    // Offsets with decimals are rounded: 149.6 gives 150 and 170.2 gives 170.
    QTest::newRow("decimal offsets rounded") << clipboardData(fields("149.6", "170.2")) << kFragment;
    // Equal offsets give an empty fragment.
    QTest::newRow("empty range") << clipboardData(fields("150", "150")) << QByteArray();
    QTest::newRow("no StartFragment") << clipboardData("EndFragment:0000000170\r\n") << QByteArray();
    QTest::newRow("no EndFragment") << clipboardData("StartFragment:0000000150\r\n") << QByteArray();
    QTest::newRow("no fields") << clipboardData("StartHTML:0000000105\r\n") << QByteArray();
    QTest::newRow("no number") << clipboardData(fields("none", "170")) << QByteArray();
    // Every bad range gives an empty result rather than part of the data.
    QTest::newRow("end before start") << clipboardData(fields("170", "150")) << QByteArray();
    QTest::newRow("negative start") << clipboardData(fields("-5", "170")) << QByteArray();
    QTest::newRow("end past the data") << clipboardData(fields("150", "9999")) << QByteArray();
    // A value too large for any integer is refused, not wrapped round.
    QTest::newRow("offset too big for any data") << clipboardData(fields("150", "99999999999999999999"))
                                                 << QByteArray();
    // "é" is two bytes: 151 and 152 fall on its second byte.
    const QByteArray accented("\xc3\xa9" "clair");
    // accented is 7 bytes, 2 for é and 5 for "clair", so 150 to 157 takes it whole.
    QTest::newRow("UTF-8 whole") << clipboardData(fields("150", "157"), accented) << accented;
    QTest::newRow("start inside a character") << clipboardData(fields("151", "157"), accented) << QByteArray();
    // End 151 would cut é in half, so nothing is returned.
    QTest::newRow("end inside a character") << clipboardData(fields("150", "151"), accented) << QByteArray();
    QTest::newRow("empty data") << QByteArray() << QByteArray();
}

void tst_HtmlClipboard::fragment()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, fragment);
    QCOMPARE(modPasteHTML::ExtractHTMLFragment(data), fragment);
}

void tst_HtmlClipboard::htmlFormatOfClipboardHtml_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("fragment");
    // HTML without fragment markers is taken whole.
    QTest::newRow("unmarked: all of it") << QByteArray("<b>x</b> y") << QByteArray("<b>x</b> y");
    QTest::newRow("between the markers")
        << QByteArray("<html><body><!--StartFragment--><i>y</i><!--EndFragment--></body></html>")
        << QByteArray("<i>y</i>");
    // Meta tags for the character set or the content type are dropped; any other meta tag is kept.
    QTest::newRow("character set dropped") << QByteArray("<meta charset='utf-8'><b>z</b>") << QByteArray("<b>z</b>");
    QTest::newRow("content type dropped")
        << QByteArray("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><p>a</p>")
        << QByteArray("<p>a</p>");
    QTest::newRow("other meta kept") << QByteArray("<meta name=\"x\"><p>a</p>") << QByteArray("<meta name=\"x\"><p>a</p>");
    QTest::newRow("UTF-8 kept") << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac</p>") << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac</p>");
}

void tst_HtmlClipboard::htmlFormatOfClipboardHtml()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, fragment);
    const QByteArray data = modPasteHTML::HTMLFormatOf(html);
    QCOMPARE(modPasteHTML::ExtractHTMLFragment(data), fragment);
    // The header is the published form's: the document starts at StartHTML, ends at EndHTML.
    QVERIFY(data.startsWith("Version:0.9\r\n"));
    // StartHTML points at the given HTML, which must follow unchanged up to the end, where EndHTML
    // equals the data's size.
    QCOMPARE(data.mid(modPasteHTML::GetHTMLHeaderValue(data, "StartHTML").toInt()), html);
    QCOMPARE(modPasteHTML::GetHTMLHeaderValue(data, "EndHTML").toInt(), data.size());
}

QTEST_GUILESS_MAIN(tst_HtmlClipboard)
#include "tst_htmlclipboard.moc"
