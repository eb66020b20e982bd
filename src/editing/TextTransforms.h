#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>

#include <optional>

// The text transforms of the Edit and Tools menus as plain functions over the document's bytes:
// line-end conversion and line sorting. Bytes that are not UTF-8 pass through unchanged.
namespace TextTransforms {

// Replaces every line end (CR LF, lone CR, lone LF) by `lineEnd`, left to right: a text already in
// that form comes back unchanged.
QByteArray ConvertLineEnds(const QByteArray& text, const QByteArray& lineEnd);
// The same for a text read in place; empty when every line end already is `lineEnd`.
std::optional<QByteArray> ConvertedLineEnds(QByteArrayView text, const QByteArray& lineEnd);

enum class SortOrder {
    // Alphabetical in the locale, case ignored; empty lines first.
    Alphabetical,
    // By the number a line starts with (blanks, a sign and a decimal point allowed), by value;
    // lines without one follow, alphabetically.
    Numerical,
};

// The lines of `selected` in sorted order. The selection's own line end (the first one in it: CR LF,
// LF or CR; CR LF when there is none) splits and joins the lines; a final line end leaves a last,
// empty line. Lines that compare equal keep their order. An empty text stays empty.
QByteArray SortLines(const QByteArray& selected, SortOrder order, const QLocale& locale = QLocale());

} // namespace TextTransforms
