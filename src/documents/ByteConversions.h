#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The conversions under TextEncoding: UTF-8 code points, and the encodings that are not held as
// tables (ByteTables.h) through the C library's converter. Every one refuses a byte or a
// character the other side cannot hold.
namespace ByteConversions {

// The next code point of UTF-8 text at i, which moves past it; false at a byte that starts none.
bool NextCodePoint(QByteArrayView text, qsizetype& i, char32_t* c);

// Converts between encodings the C library knows by name ("UTF-8", "CP1251"), appending to *out.
bool Convert(const char* to, const char* from, QByteArrayView in, QByteArray* out);

} // namespace ByteConversions
