#include "editing/modPasteHTML.h"

#include "editor/EditorPane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// How Qt names the clipboard format that Windows programs publish.
const QString kPublishedFormat = QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\"");
const QByteArray kFragmentStart("<!--StartFragment-->");
const QByteArray kFragmentEnd("<!--EndFragment-->");

QByteArray upToNul(const QByteArray& data)
{
    const int nul = int(data.indexOf('\0'));
    return nul < 0 ? data : data.left(nul);
}

int indexOfIgnoringCase(const QByteArray& data, const QByteArray& name)
{
    const int n = int(name.size());
    for (int i = 0; n > 0 && i + n <= data.size(); ++i)
        if (qstrnicmp(data.constData() + i, name.constData(), size_t(n)) == 0)
            return i;
    return -1;
}

// A header value as a whole number: leading blanks skipped, digits read as far as they go, a
// decimal part rounded. -1 when there is no number, or it is negative or too big to be an offset.
qint64 offsetValue(const QByteArray& value)
{
    int i = 0;
    while (i < value.size() && (value.at(i) == ' ' || value.at(i) == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value.at(i) == '-' || value.at(i) == '+'))
        negative = value.at(i++) == '-';
    double number = 0;
    const int digits = i;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value.at(i))); ++i)
        number = number * 10 + (value.at(i) - '0');
    // A value with no number in it gives no offset (rather than 0, which would cut out the header).
    if (i == digits)
        return -1;
    if (i < value.size() && value.at(i) == '.') {
        double scale = 0.1;
        for (++i; i < value.size() && std::isdigit(static_cast<unsigned char>(value.at(i))); ++i, scale /= 10)
            number += (value.at(i) - '0') * scale;
    }
    number = std::nearbyint(negative ? -number : number);
    return number < 0 || number > double(INT_MAX) ? -1 : qint64(number);
}

// An offset that falls inside a UTF-8 character (on a continuation byte) cuts it in two.
bool onCharacterBoundary(const QByteArray& data, qint64 offset)
{
    return offset == data.size() || (static_cast<unsigned char>(data.at(int(offset))) & 0xC0) != 0x80;
}

QByteArray offsetField(const char* name, qint64 offset)
{
    return QByteArray(name) + ':' + QByteArray::number(offset).rightJustified(10, '0') + "\r\n";
}

} // namespace

namespace modPasteHTML {

QByteArray ReadHTMLClipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return QByteArray();
    if (mime->hasFormat(kPublishedFormat))
        return upToNul(mime->data(kPublishedFormat));
    if (mime->hasHtml())
        return HTMLFormatOf(upToNul(mime->html().toUtf8()));
    return QByteArray();
}

QByteArray GetHTMLHeaderValue(const QByteArray& data, const QByteArray& name)
{
    const int at = indexOfIgnoringCase(data, name);
    if (at < 0)
        return QByteArray();
    const int colon = at + int(name.size());
    if (colon >= data.size() || data.at(colon) != ':')
        return QByteArray();
    const int end = int(data.indexOf("\r\n", colon + 1));
    return end < 0 ? QByteArray() : data.mid(colon + 1, end - colon - 1);
}

QByteArray ExtractHTMLFragment(const QByteArray& data)
{
    const QByteArray startValue = GetHTMLHeaderValue(data, "StartFragment");
    const QByteArray endValue = GetHTMLHeaderValue(data, "EndFragment");
    // Without both fields there is no range: a guess would paste the header.
    if (startValue.isEmpty() || endValue.isEmpty())
        return QByteArray();
    const qint64 start = offsetValue(startValue);
    const qint64 end = offsetValue(endValue);
    if (start < 0 || end < start || end > data.size())
        return QByteArray();
    if (!onCharacterBoundary(data, start) || !onCharacterBoundary(data, end))
        return QByteArray();
    return data.mid(int(start), int(end - start));
}

QByteArray HTMLFormatOf(const QByteArray& html)
{
    qint64 fragmentStart = 0;
    qint64 fragmentEnd = html.size();
    const int marked = int(html.indexOf(kFragmentStart));
    const int markedEnd = marked < 0 ? -1 : int(html.indexOf(kFragmentEnd, marked));
    if (markedEnd >= 0) {
        fragmentStart = marked + kFragmentStart.size();
        fragmentEnd = markedEnd;
    } else if (html.startsWith("<meta") || html.startsWith("<META")) {
        // Browsers on Linux put the character set in front of what was copied; it is not part of it.
        const int close = int(html.indexOf('>'));
        if (close >= 0 && indexOfIgnoringCase(html.left(close), "charset") >= 0)
            fragmentStart = close + 1;
    }
    const QByteArray version("Version:0.9\r\n");
    // Every offset takes ten digits, so the header's length is known before the offsets are.
    const qint64 headerSize = version.size() + offsetField("StartHTML", 0).size() + offsetField("EndHTML", 0).size() +
                              offsetField("StartFragment", 0).size() + offsetField("EndFragment", 0).size();
    return version + offsetField("StartHTML", headerSize) + offsetField("EndHTML", headerSize + html.size()) +
           offsetField("StartFragment", headerSize + fragmentStart) +
           offsetField("EndFragment", headerSize + fragmentEnd) + html;
}

void PasteHTML(EditorPane& editor) { editor.SetSelTextBytes(ExtractHTMLFragment(ReadHTMLClipboard())); }

} // namespace modPasteHTML
