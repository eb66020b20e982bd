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

void lineEndConversion(const QByteArray& text)
{
    for (const QByteArray lineEnd : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")})
        FUZZ_CHECK(TextTransforms::ConvertLineEnds(text, lineEnd) == QByteArray(text).replace("\r\n", lineEnd));
}

// Sorting gives the same lines in an order that sorting again keeps.
void lineSort(const QByteArray& text, TextTransforms::SortOrder order)
{
    const QByteArray sorted = TextTransforms::SortLines(text, order);
    FUZZ_CHECK(sorted.size() == text.size());
    // The same lines (split at CR LF), compared as sorted lists.
    const auto lines = [](const QByteArray& t) {
        QList<QByteArray> list;
        qsizetype from = 0;
        for (qsizetype at = t.indexOf("\r\n"); at >= 0; at = t.indexOf("\r\n", from)) {
            list << t.mid(from, at - from);
            from = at + 2;
        }
        list << t.mid(from);
        std::sort(list.begin(), list.end());
        return list;
    };
    if (!text.isEmpty())
        FUZZ_CHECK(lines(text) == lines(sorted));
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
