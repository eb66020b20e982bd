// The clipboard's HTML in the "HTML Format" form: header fields and the fragment they point at,
// from any bytes, from headers whose offsets may be anywhere, and from HTML the program wraps itself.
#include "FuzzCheck.h"

#include "editing/modPasteHTML.h"

#include <QStringDecoder>

namespace {

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

bool continuationByte(const QByteArray& data, qsizetype at)
{
    return at < data.size() && (static_cast<unsigned char>(data.at(at)) & 0xC0) == 0x80;
}

// Any bytes: a field's value is what stands between "name:" and the next CR LF, and the fragment is
// a piece of the data that cuts no character of valid UTF-8 text in two.
void anyBytes(const QByteArray& data)
{
    for (const QByteArray name :
         {QByteArray("StartFragment"), QByteArray("EndFragment"), QByteArray("Version")}) {
        const QByteArray value = modPasteHTML::GetHTMLHeaderValue(data, name);
        if (!value.isEmpty()) {
            FUZZ_CHECK(!value.contains("\r\n"));
            FUZZ_CHECK(data.toLower().contains((name + ':' + value + "\r\n").toLower()));
        }
    }
    const QByteArray fragment = modPasteHTML::ExtractHTMLFragment(data);
    FUZZ_CHECK(data.contains(fragment));
    if (isUtf8(data))
        FUZZ_CHECK(isUtf8(fragment));
}

// An offset field as programs write it: ten digits, zero-padded; a negative offset keeps its sign.
QByteArray offsetField(const char* name, qint64 offset)
{
    const QByteArray digits = QByteArray::number(offset < 0 ? -offset : offset).rightJustified(9, '0');
    return QByteArray(name) + ':' + (offset < 0 ? "-" : "0") + digits + "\r\n";
}

// A header whose offsets point anywhere, in or out of the data: the fragment is the range they give
// when it lies inside the data, runs forwards and starts and ends on character boundaries; else none.
void offsetsAnywhere(FuzzedDataProvider& in)
{
    const qint64 start = in.ConsumeIntegralInRange<qint64>(-3, 300);
    const qint64 end = in.ConsumeIntegralInRange<qint64>(-3, 300);
    const QByteArray html = toBytes(in.ConsumeRemainingBytesAsString());
    const QByteArray data =
        "Version:0.9\r\n" + offsetField("StartFragment", start) + offsetField("EndFragment", end) + html;

    QByteArray expected;
    if (start >= 0 && start <= end && end <= data.size() && !continuationByte(data, start) &&
        !continuationByte(data, end))
        expected = data.mid(start, end - start);
    FUZZ_CHECK(modPasteHTML::ExtractHTMLFragment(data) == expected);
}

// HTML the program wraps itself (valid UTF-8, as the clipboard hands it over): the fragment comes
// back as the part between the fragment comments, or as the whole document when it has none.
void wrappedHtml(FuzzedDataProvider& in)
{
    const QByteArray html = QString::fromUtf8(toBytes(in.ConsumeRemainingBytesAsString())).toUtf8();
    const QByteArray wrapped = modPasteHTML::HTMLFormatOf(html);
    FUZZ_CHECK(modPasteHTML::GetHTMLHeaderValue(wrapped, "Version") == "0.9");
    FUZZ_CHECK(wrapped.endsWith(html));
    const QByteArray fragment = modPasteHTML::ExtractHTMLFragment(wrapped);

    const QByteArray startMark("<!--StartFragment-->");
    const qsizetype marked = html.indexOf(startMark);
    const qsizetype markedEnd = marked < 0 ? -1 : html.indexOf("<!--EndFragment-->", marked);
    if (markedEnd >= 0)
        FUZZ_CHECK(fragment == html.mid(marked + startMark.size(), markedEnd - marked - startMark.size()));
    else if (!html.toLower().startsWith("<meta"))
        FUZZ_CHECK(fragment == html);
    else
        FUZZ_CHECK(html.endsWith(fragment));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        anyBytes(toBytes(in.ConsumeRemainingBytesAsString()));
        break;
    case 1:
        offsetsAnywhere(in);
        break;
    default:
        wrappedHtml(in);
        break;
    }
    return 0;
}
