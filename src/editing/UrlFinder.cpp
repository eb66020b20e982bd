#include "editing/UrlFinder.h"

#include <cstring>

namespace {

const char* const kPrefixes[] = {"http://", "https://", "ftp://", "file://", "mailto:", "news:", "telnet://", "www."};

bool isWordByte(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; }

bool endsAddress(unsigned char c) { return c <= ' ' || c == 0x7F || std::strchr("<>\"{}|\\^`", c) != nullptr; }

// The length of the prefix that starts at `at`, or 0.
int prefixAt(const char* data, int at, int size)
{
    for (const char* prefix : kPrefixes) {
        const int n = int(std::strlen(prefix));
        if (at + n < size && qstrnicmp(data + at, prefix, size_t(n)) == 0)
            return n;
    }
    return 0;
}

// Where the address that starts at `start` with a prefix of `prefix` bytes ends.
int addressEnd(const char* data, int start, int prefix, int size)
{
    int end = start + prefix;
    while (end < size && !endsAddress(static_cast<unsigned char>(data[end])))
        ++end;
    // Trailing sentence punctuation and unbalanced closing brackets belong to the prose around it.
    for (;;) {
        if (end <= start + prefix)
            return end;
        const char last = data[end - 1];
        if (std::strchr(".,;:!?'*", last)) {
            --end;
            continue;
        }
        const char open = last == ')' ? '(' : last == ']' ? '[' : 0;
        if (open) {
            int balance = 0;
            for (int i = start; i < end; ++i)
                balance += data[i] == open ? 1 : data[i] == last ? -1 : 0;
            if (balance < 0) {
                --end;
                continue;
            }
        }
        return end;
    }
}

} // namespace

namespace UrlFinder {

QList<QPair<int, int>> FindUrls(const QByteArray& text)
{
    QList<QPair<int, int>> found;
    const char* data = text.constData();
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        // Only a word's start can begin an address: "xhttp://" and "awww." are not links.
        if (i > 0 && isWordByte(static_cast<unsigned char>(data[i - 1])))
            continue;
        if (!std::strchr("hfmntw", data[i] | 0x20))
            continue;
        const int prefix = prefixAt(data, i, size);
        if (prefix == 0)
            continue;
        const int end = addressEnd(data, i, prefix, size);
        if (end > i + prefix) {
            found.append({i, end});
            i = end - 1;
        }
    }
    return found;
}

} // namespace UrlFinder
