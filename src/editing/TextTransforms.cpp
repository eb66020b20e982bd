#include "editing/TextTransforms.h"

namespace TextTransforms {

QByteArray ConvertLineEnds(const QByteArray& text, const QByteArray& lineEnd)
{
    // Every line end, whatever its form (CR LF, lone CR, lone LF), becomes the target: a text
    // already in the target form comes back unchanged.
    QByteArray result;
    result.reserve(text.size() + text.size() / 16);
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype copied = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char c = data[at];
        if (c != '\r' && c != '\n')
            continue;
        const qsizetype length = (c == '\r' && at + 1 < size && data[at + 1] == '\n') ? 2 : 1;
        result.append(data + copied, at - copied);
        result.append(lineEnd);
        at += length - 1;
        copied = at + 1;
    }
    if (copied == 0)
        return text;
    result.append(data + copied, size - copied);
    return result == text ? text : result;
}

} // namespace TextTransforms
