#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The 8-bit encodings held as tables: what each byte reads as on its own, and back. Decoding is a
// lookup per byte (a copy for runs of ASCII), so a file in Windows-1251 opens as fast as one in
// ASCII; and since each assigned byte reads as a character of its own, text decoded with a table
// always encodes back to the same bytes.
namespace ByteTables {

struct ByteTable;

// The three tables of this program's own: Windows-1252 (whose five unassigned bytes stand for the
// C1 controls of the same value, so that every byte reads), ISO-8859-1 and ISO-8859-15.
enum class Builtin { Windows1252, Latin1, Latin9 };
const ByteTable& Of(Builtin builtin);

// The table of one of the C library's 8-bit encodings ("CP1251", "KOI8-R"), built once; nullptr
// when a byte of it does not read as one character on its own or ASCII does not read as itself.
const ByteTable* Of(const char* converter);

// False at a byte the encoding leaves unassigned.
bool Decode(QByteArrayView bytes, const ByteTable& table, QByteArray* text);
// Appends the bytes of UTF-8 text; false at a character the encoding has no byte for.
bool Encode(QByteArrayView text, const ByteTable& table, QByteArray* bytes);

} // namespace ByteTables
