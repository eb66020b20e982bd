#include "editing/TextTransforms.h"

#include "platform/LargeAllocations.h"

#include <cstring>

namespace TextTransforms {

namespace {

// Steps through the line ends of a text: CR LF, lone CR and lone LF, found with memchr.
class LineEnds
{
public:
    explicit LineEnds(QByteArrayView text) : m_begin(text.data()), m_end(text.data() + text.size()) {}

    // The next line end at or after `from`: its start and length (0 when there is none).
    qsizetype next(qsizetype from, qsizetype* length)
    {
        const char* at = m_begin + from;
        if (m_cr < at)
            m_cr = find(at, '\r');
        if (m_lf < at)
            m_lf = find(at, '\n');
        const char* first = qMin(m_cr, m_lf);
        if (first == m_end) {
            *length = 0;
            return m_end - m_begin;
        }
        *length = (first == m_cr && first + 1 < m_end && first[1] == '\n') ? 2 : 1;
        return first - m_begin;
    }

private:
    const char* find(const char* from, char c) const
    {
        if (from == m_end)
            return m_end;
        const void* found = std::memchr(from, c, size_t(m_end - from));
        return found ? static_cast<const char*>(found) : m_end;
    }

    const char* m_begin;
    const char* m_end;
    const char* m_cr = nullptr;
    const char* m_lf = nullptr;
};

} // namespace

std::optional<QByteArray> ConvertedLineEnds(QByteArrayView text, const QByteArray& lineEnd)
{
    // First the line ends are counted, to know whether any differs and the converted size.
    qsizetype count = 0;
    qsizetype lengths = 0;
    bool differs = false;
    LineEnds ends(text);
    qsizetype length = 0;
    for (qsizetype at = ends.next(0, &length); length > 0; at = ends.next(at + length, &length)) {
        ++count;
        lengths += length;
        differs = differs || QByteArrayView(text.data() + at, length) != lineEnd;
    }
    if (!differs)
        return std::nullopt;

    QByteArray result = LargeAllocations::Uninitialized(text.size() - lengths + count * lineEnd.size());
    char* out = result.data();
    LineEnds again(text);
    qsizetype copied = 0;
    for (qsizetype at = again.next(0, &length); length > 0; at = again.next(at + length, &length)) {
        std::memcpy(out, text.data() + copied, size_t(at - copied));
        out += at - copied;
        std::memcpy(out, lineEnd.constData(), size_t(lineEnd.size()));
        out += lineEnd.size();
        copied = at + length;
    }
    std::memcpy(out, text.data() + copied, size_t(text.size() - copied));
    return result;
}

QByteArray ConvertLineEnds(const QByteArray& text, const QByteArray& lineEnd)
{
    return ConvertedLineEnds(text, lineEnd).value_or(text);
}

} // namespace TextTransforms
