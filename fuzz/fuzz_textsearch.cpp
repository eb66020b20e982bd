// Find over any document bytes: a match is never before the start position, finding again from a
// match finds the same match, and on ASCII text the matches are those of a plain byte search.
#include "FuzzCheck.h"

#include "search/TextMatcher.h"

#include <algorithm>
#include <cctype>

namespace {

bool wordByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The first match at or after from in ASCII text, by plain byte search.
int asciiFind(const QByteArray& text, const QByteArray& needle, int options, int from)
{
    const bool matchCase = options & TextMatcher::MatchCase;
    const QByteArray haystack = matchCase ? text : text.toLower();
    const QByteArray wanted = matchCase ? needle : needle.toLower();
    for (qsizetype at = haystack.indexOf(wanted, from); at >= 0; at = haystack.indexOf(wanted, at + 1)) {
        const qsizetype end = at + wanted.size();
        const bool whole = (at == 0 || !wordByte(text.at(at - 1)) || !wordByte(text.at(at))) &&
                           (end == text.size() || !wordByte(text.at(end - 1)) || !wordByte(text.at(end)));
        if (!(options & TextMatcher::WholeWord) || whole)
            return int(at);
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int options = in.ConsumeIntegralInRange(0, 7);
    const int from = in.ConsumeIntegralInRange(0, 80);
    const QByteArray needleBytes = toBytes(in.ConsumeRandomLengthString(12));
    const QString needle = QString::fromUtf8(needleBytes);
    const QString replacement = QString::fromUtf8(toBytes(in.ConsumeRandomLengthString(4)));
    const QByteArray text = toBytes(in.ConsumeRemainingBytesAsString());

    const TextMatcher matcher(text, needle, options);
    const int found = matcher.find(from);
    FUZZ_CHECK(found == -1 || found >= from);
    if (needle.isEmpty())
        FUZZ_CHECK(found == -1);
    if (found >= 0) {
        FUZZ_CHECK(matcher.find(found) == found);
        const int next = matcher.find(found + 1);
        FUZZ_CHECK(next == -1 || next > found);
    }

    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; }) &&
                       std::all_of(needleBytes.begin(), needleBytes.end(), [](char c) { return c > 0; });
    if (ascii && !needle.isEmpty())
        FUZZ_CHECK(found == asciiFind(text, needleBytes, options, from));

    // Replace All never goes backwards and never replaces a range twice.
    if (found >= 0) {
        int previousEnd = 0;
        for (const TextMatcher::Range& range :
             matcher.replaceAllRanges({found, matcher.needleLength()}, replacement)) {
            FUZZ_CHECK(range.first >= previousEnd && range.second >= 0);
            previousEnd = range.first + range.second;
        }
    }
    return 0;
}
