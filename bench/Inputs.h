#pragma once

#include <QString>

// The benchmark's inputs, generated into a folder: text with lines of 60 to 100 characters, a file
// of a million short lines, a single long line.
namespace BenchInputs {

// Text of about `bytes` bytes in lines of 60 to 100 characters, ended by the given line end.
QString WriteText(const QString& path, qint64 bytes, const char* lineEnd = "\n");
// `lines` short lines ("line 1", "line 2", ... in a shuffled order).
QString WriteShortLines(const QString& path, int lines);
// One line of `bytes` bytes without a line end.
QString WriteSingleLine(const QString& path, qint64 bytes);
// One line of `bytes` bytes shaped like minified JSON: records with names, numbers, flags and web
// addresses, no blanks between the tokens and no line end.
QString WriteMinified(const QString& path, qint64 bytes);
// Text with `matches` occurrences of the word "needle" in about `bytes` bytes.
QString WriteWithMatches(const QString& path, qint64 bytes, int matches);

// Made in `folder` from the text files there when missing, each returning its path: the 50 MB text
// with one byte of Windows-1252 in its middle, 10 MB of Cyrillic UTF-8, and 950 MB of the 100 MB
// text repeated.
QString StrayByteFile(const QString& folder);
QString CyrillicFile(const QString& folder);
QString BigFile(const QString& folder);

} // namespace BenchInputs
