/*
 * Reads UTF-8 one code point at a time and converts whole buffers between named encodings through
 * iconv. NextCodePoint accepts only shortest-form sequences of Unicode scalar values and moves i
 * only on success. Convert grows its output buffer until the converter fits, and on any failure
 * leaves *out untouched.
 */
#include "documents/ByteConversions.h"

#include <cerrno>
#include <iconv.h>

namespace ByteConversions {

bool NextCodePoint(QByteArrayView text, qsizetype& i, char32_t* c)
{
    // The byte is made unsigned so that comparisons with 0x80 and above hold where char is signed.
    // The caller keeps i below text.size().
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    if (first < 0x80) {
        *c = first;
        ++i;
        return true;
    }
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms below 0x80, and 0xF5
    // and above would pass 0x10FFFF. For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
    // 0xE9.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text fails rather than reading past it.
    if (i + length > text.size())
        return false;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    // This refuses overlong forms (E0 80 80 gives 0, below 0x800), values past Unicode, and UTF-16
    // surrogates.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *c = value;
    i += length;
    return true;
}


// Converts with the C library, refusing any byte or character the other side cannot hold.
bool Convert(const char* to, const char* from, QByteArrayView in, QByteArray* out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // iconv takes a non-const pointer but only reads the source.
    char* source = const_cast<char*>(in.data());
    size_t sourceLeft = size_t(in.size());
    // Output starts at twice the input, and at least 64 bytes.
    QByteArray result(qMax<qsizetype>(64, in.size() * 2), Qt::Uninitialized);
    size_t used = 0;
    bool ok = true;
    // The input, then a call without input: a converter that holds back a character (to join a
    // combining mark to it, in Windows-1255 and 1258) writes it out only then.
    bool flushing = false;
    for (;;) {
        // The target is worked out again from result.data() on each pass, because a resize may
        // move the buffer.
        char* target = result.data() + used;
        size_t targetLeft = size_t(result.size()) - used;
        const size_t done = flushing ? iconv(cd, nullptr, nullptr, &target, &targetLeft)
                                     : iconv(cd, &source, &sourceLeft, &target, &targetLeft);
        // iconv moves target past what it wrote, so this keeps the partial output of a pass that
        // ran out of room.
        used = size_t(target - result.data());
        if (done != size_t(-1)) {
            if (flushing)
                break;
            if (sourceLeft == 0)
                flushing = true;
            continue;
        }
        // EILSEQ or EINVAL (an invalid or incomplete sequence) fails the whole conversion.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        // On E2BIG the source stays where iconv stopped, so the next pass resumes there in the
        // doubled buffer. This applies to the flush call too.
        result.resize(result.size() * 2);
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.truncate(qsizetype(used));
    *out += result;
    return true;
}

} // namespace ByteConversions
