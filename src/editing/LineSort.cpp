// Sort Selection's ordering of lines (TextTransforms::SortLines).
#include "editing/TextTransforms.h"

#include "platform/LargeAllocations.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Below this many lines a second thread costs more than it saves.
constexpr int kParallelLines = 20000;

// Where a line's bytes are in the selection, or a key's in the key buffer.
struct Span
{
    int start;
    int length;
};

// The line end the selection uses: the first one in it (CR LF, LF or CR); CR LF when it has none.
QByteArray lineEndOf(const QByteArray& text)
{
    const qsizetype at = text.indexOf('\r') >= 0 && (text.indexOf('\n') < 0 || text.indexOf('\r') < text.indexOf('\n'))
                             ? text.indexOf('\r')
                             : text.indexOf('\n');
    if (at < 0)
        return QByteArrayLiteral("\r\n");
    if (text.at(at) == '\n')
        return QByteArrayLiteral("\n");
    return at + 1 < text.size() && text.at(at + 1) == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
}

std::vector<Span> splitAt(const QByteArray& text, const QByteArray& lineEnd)
{
    std::vector<Span> lines;
    const int size = int(text.size());
    const int step = int(lineEnd.size());
    for (int start = 0;;) {
        const int at = int(text.indexOf(lineEnd, start));
        if (at < 0) {
            lines.push_back({start, size - start});
            return lines;
        }
        lines.push_back({start, at - start});
        start = at + step;
    }
}

// Runs work(begin, end) over [0, count), in two halves on two threads when the count is large.
template<typename Work>
void inTwoHalves(int count, Work work)
{
    if (count < kParallelLines) {
        work(0, count);
        return;
    }
    std::thread second([&] { work(count / 2, count); });
    work(0, count / 2);
    second.join();
}

// A decimal number as digit strings within the text, so that numbers of any length compare
// exactly and nothing is copied.
struct Number
{
    bool present = false;
    bool negative = false;
    const char* whole = nullptr; // no leading zeros
    int wholeLength = 0;
    const char* fraction = nullptr; // no trailing zeros
    int fractionLength = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

Number leadingNumber(const char* p, const char* end)
{
    Number n;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && (*p == '-' || *p == '+'))
        n.negative = *p++ == '-';
    const char* wholeStart = p;
    while (p < end && isDigit(*p))
        ++p;
    const char* wholeEnd = p;
    const char* fractionStart = p;
    const char* fractionEnd = p;
    if (p < end && *p == '.') {
        fractionStart = ++p;
        while (p < end && isDigit(*p))
            ++p;
        fractionEnd = p;
    }
    if (wholeStart == wholeEnd && fractionStart == fractionEnd)
        return Number();
    while (wholeStart < wholeEnd && *wholeStart == '0')
        ++wholeStart;
    while (fractionEnd > fractionStart && fractionEnd[-1] == '0')
        --fractionEnd;
    n.present = true;
    n.whole = wholeStart;
    n.wholeLength = int(wholeEnd - wholeStart);
    n.fraction = fractionStart;
    n.fractionLength = int(fractionEnd - fractionStart);
    // Minus zero is zero.
    if (n.wholeLength == 0 && n.fractionLength == 0)
        n.negative = false;
    return n;
}

int compareNumbers(const Number& a, const Number& b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = a.wholeLength - b.wholeLength;
    if (magnitude == 0)
        magnitude = std::memcmp(a.whole, b.whole, size_t(a.wholeLength));
    // Digit strings without trailing zeros: where the shorter one ends, it is the smaller.
    if (magnitude == 0)
        magnitude = std::memcmp(a.fraction, b.fraction, size_t(qMin(a.fractionLength, b.fractionLength)));
    if (magnitude == 0)
        magnitude = a.fractionLength - b.fractionLength;
    return a.negative ? -magnitude : magnitude;
}

bool isAscii(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

// A line as the sort moves it: small, with the first bytes of its key at hand as a number that
// orders like them, so that most comparisons need not look further.
struct SortItem
{
    quint64 prefix;
    int line;
};

// What the lines sort by. Alphabetical keys are made once per line, as comparing keys is far
// cheaper than collating at every comparison. The C locale's collation keys are the plain code,
// blind to the case setting: there the key is the case-folded text in UTF-8, which orders by code
// point, all keys in one buffer (ASCII folded in place), so a million lines cost no allocations.
class LineKeys
{
public:
    LineKeys(const QByteArray& text, const std::vector<Span>& lines, TextTransforms::SortOrder order,
             const QLocale& locale)
        : m_data(text.constData()), m_lines(lines), m_locale(locale), m_plain(locale.language() == QLocale::C)
    {
        const size_t count = lines.size();
        if (order == TextTransforms::SortOrder::Numerical) {
            m_numbers.resize(count);
            for (size_t i = 0; i < count; ++i)
                m_numbers[i] = leadingNumber(m_data + lines[i].start, m_data + lines[i].start + lines[i].length);
        }
        if (m_plain)
            m_spans.resize(count, Span{0, 0});
        else
            m_keys.resize(count);
    }

    bool hasKey(int line) const { return m_numbers.empty() || !m_numbers[size_t(line)].present; }

    // Makes the collation keys of the lines in [begin, end); two ranges may be made at once, each
    // with a collator of its own.
    void makeCollatorKeys(int begin, int end)
    {
        QCollator collator(m_locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int i = begin; i < end; ++i)
            if (hasKey(i))
                m_keys[size_t(i)] = collator.sortKey(QString::fromUtf8(m_data + m_lines[size_t(i)].start,
                                                                       m_lines[size_t(i)].length));
    }

    // Makes the folded key of a line and returns its prefix.
    quint64 makePlainKey(int i)
    {
        const Span& line = m_lines[size_t(i)];
        const int start = int(m_buffer.size());
        if (isAscii(m_data + line.start, line.length)) {
            m_buffer.append(m_data + line.start, line.length);
            char* const end = m_buffer.data() + m_buffer.size();
            for (char* c = end - line.length; c < end; ++c)
                if (*c >= 'A' && *c <= 'Z')
                    *c = char(*c + ('a' - 'A'));
        } else {
            m_buffer.append(QString::fromUtf8(m_data + line.start, line.length).toCaseFolded().toUtf8());
        }
        m_spans[size_t(i)] = Span{start, int(m_buffer.size()) - start};
        quint64 prefix = 0;
        for (int k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < m_spans[size_t(i)].length ? static_cast<uchar>(m_buffer.at(start + k)) : 0u);
        return prefix;
    }

    bool plain() const { return m_plain; }

    bool less(const SortItem& a, const SortItem& b) const
    {
        if (!m_numbers.empty()) {
            const Number& na = m_numbers[size_t(a.line)];
            const Number& nb = m_numbers[size_t(b.line)];
            if (na.present && nb.present)
                return compareNumbers(na, nb) < 0;
            if (na.present || nb.present)
                return na.present;
        }
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (!m_plain)
            return m_keys[size_t(a.line)]->compare(*m_keys[size_t(b.line)]) < 0;
        const Span& x = m_spans[size_t(a.line)];
        const Span& y = m_spans[size_t(b.line)];
        const int c = std::memcmp(m_buffer.constData() + x.start, m_buffer.constData() + y.start,
                                  size_t(qMin(x.length, y.length)));
        return c < 0 || (c == 0 && x.length < y.length);
    }

private:
    const char* m_data;
    const std::vector<Span>& m_lines;
    QLocale m_locale;
    bool m_plain;
    std::vector<Number> m_numbers;
    QByteArray m_buffer;
    std::vector<Span> m_spans;
    std::vector<std::optional<QCollatorSortKey>> m_keys;
};

// The lines of selected, split and joined at lineEnd, in sorted order.
QByteArray sortedLines(const QByteArray& selected, const QByteArray& lineEnd, TextTransforms::SortOrder order,
                       const QLocale& locale)
{
    const std::vector<Span> lines = splitAt(selected, lineEnd);
    const int count = int(lines.size());
    LineKeys keys(selected, lines, order, locale);
    std::vector<SortItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items[size_t(i)] = SortItem{keys.plain() && keys.hasKey(i) ? keys.makePlainKey(i) : 0, i};
    if (!keys.plain())
        inTwoHalves(count, [&](int begin, int end) { keys.makeCollatorKeys(begin, end); });

    // Two halves sorted at once, then merged: the merge takes from the first half on ties, so
    // lines that compare equal keep their order.
    const auto less = [&keys](const SortItem& a, const SortItem& b) { return keys.less(a, b); };
    inTwoHalves(count, [&](int begin, int end) { std::stable_sort(items.begin() + begin, items.begin() + end, less); });
    if (count >= kParallelLines)
        std::inplace_merge(items.begin(), items.begin() + count / 2, items.end(), less);

    QByteArray sorted = LargeAllocations::WithRoomFor(selected.size() + 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sorted.append(lineEnd);
        const Span& line = lines[size_t(items[size_t(i)].line)];
        sorted.append(selected.constData() + line.start, line.length);
    }
    return sorted;
}

} // namespace

namespace TextTransforms {

QByteArray SortLines(const QByteArray& selected, SortOrder order, const QLocale& locale)
{
    if (selected.isEmpty())
        return selected;
    const QByteArray lineEnd = lineEndOf(selected);
    // Whole lines selected down to the start of the next one end with a line end: it closes the
    // last sorted line and stays at the end, rather than sorting an empty line to the top.
    if (selected.endsWith(lineEnd))
        return sortedLines(selected.chopped(lineEnd.size()), lineEnd, order, locale) + lineEnd;
    return sortedLines(selected, lineEnd, order, locale);
}

} // namespace TextTransforms
