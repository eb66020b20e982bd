// What the program reads out of a document's bytes, whatever they are: the line-end form shown in
// the properties window, the web addresses marked as links, and the line-end and sort transforms.
#include "FuzzCheck.h"

#include "documents/FileProperties.h"
#include "editing/TextTransforms.h"
#include "editing/UrlFinder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

void lineEndForm(const QByteArray& text)
{
    const qsizetype crLf = text.count("\r\n");
    const int kinds = (crLf > 0) + (text.count('\r') > crLf) + (text.count('\n') > crLf);
    const QString form = modProperties::LineEndForm(text);
    if (kinds == 0)
        FUZZ_CHECK(form == "none");
    else if (kinds > 1)
        FUZZ_CHECK(form == "mixed");
    else if (crLf > 0)
        FUZZ_CHECK(form == "CR LF");
    else
        FUZZ_CHECK(form == (text.contains('\n') ? "LF" : "CR"));
}

// Each address starts a word with a scheme or "www.", holds no byte that ends an address, does not
// end in sentence punctuation, and the addresses come in order without overlapping.
void webAddresses(const QByteArray& text)
{
    static const char* const kPrefixes[] = {"http://", "https://", "ftp://",    "file://",
                                            "mailto:", "news:",    "telnet://", "www."};
    int previousEnd = 0;
    for (const auto& [start, end] : UrlFinder::FindUrls(text)) {
        FUZZ_CHECK(start >= previousEnd && start < end && end <= text.size());
        previousEnd = end;
        const QByteArray address = text.mid(start, end - start).toLower();
        const bool schemed = std::any_of(std::begin(kPrefixes), std::end(kPrefixes), [&](const char* prefix) {
            return address.startsWith(prefix) && address.size() > qsizetype(std::strlen(prefix));
        });
        FUZZ_CHECK(schemed);
        if (start > 0) {
            const unsigned char before = static_cast<unsigned char>(text.at(start - 1));
            FUZZ_CHECK(!std::isalnum(before) && before < 0x80);
        }
        for (const char c : address)
            FUZZ_CHECK(static_cast<unsigned char>(c) > ' ' && c != 0x7F && !std::strchr("<>\"{}|\\^`", c));
        FUZZ_CHECK(!std::strchr(".,;:!?'*", address.back()));
    }
}

QByteArray withoutLineEnds(QByteArray text)
{
    return text.replace('\r', QByteArray()).replace('\n', QByteArray());
}

// How many line ends the text holds, CR LF counting as one.
qsizetype lineEndCount(const QByteArray& text)
{
    return text.count('\r') + text.count('\n') - text.count("\r\n");
}

// Every line end takes the chosen form; nothing else changes, and converting again changes nothing.
void lineEndConversion(const QByteArray& text)
{
    const QList<QPair<QByteArray, QString>> forms{{"\n", "LF"}, {"\r", "CR"}, {"\r\n", "CR LF"}};
    for (const auto& [lineEnd, name] : forms) {
        const QByteArray converted = TextTransforms::ConvertLineEnds(text, lineEnd);
        const QString form = modProperties::LineEndForm(converted);
        FUZZ_CHECK(form == name || form == "none");
        FUZZ_CHECK(lineEndCount(converted) == lineEndCount(text));
        FUZZ_CHECK(withoutLineEnds(converted) == withoutLineEnds(text));
        FUZZ_CHECK(TextTransforms::ConvertLineEnds(converted, lineEnd) == converted);
    }
}

// The line end that splits and joins a selection's lines: its first one, else CR LF.
QByteArray firstLineEnd(const QByteArray& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n')
            return "\n";
        if (text.at(i) == '\r')
            return text.mid(i, 2) == "\r\n" ? QByteArray("\r\n") : QByteArray("\r");
    }
    return "\r\n";
}

QList<QByteArray> sortedLines(const QByteArray& text, const QByteArray& lineEnd)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(lineEnd); at >= 0; at = text.indexOf(lineEnd, from)) {
        lines << text.mid(from, at - from);
        from = at + lineEnd.size();
    }
    lines << text.mid(from);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Sorting gives the same lines, joined by the same line end; where the text has one kind of line
// end, sorting the result again keeps it.
void lineSort(const QByteArray& text, TextTransforms::SortOrder order)
{
    const QByteArray sorted = TextTransforms::SortLines(text, order);
    FUZZ_CHECK(sorted.size() == text.size());
    if (text.isEmpty())
        return;
    const QByteArray lineEnd = firstLineEnd(text);
    FUZZ_CHECK(sortedLines(sorted, lineEnd) == sortedLines(text, lineEnd));
    if (modProperties::LineEndForm(text) != "mixed")
        FUZZ_CHECK(TextTransforms::SortLines(sorted, order) == sorted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    lineEndForm(text);
    webAddresses(text);
    lineEndConversion(text);
    lineSort(text, TextTransforms::SortOrder::Alphabetical);
    lineSort(text, TextTransforms::SortOrder::Numerical);
    return 0;
}
