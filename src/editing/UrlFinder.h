#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Finds web addresses in text, the way the editor marks them as links: an address starts with a
// scheme (http://, https://, ftp://, file://, mailto:, news:, telnet://) or with "www.", in any
// case, at the start of a word, and runs to the next blank, control character or one of
// < > " { } | \ ^ `. Punctuation that ends a sentence is not part of it, nor is a closing
// bracket that the address did not open.
namespace UrlFinder {

// The [start, end) byte ranges of the addresses in UTF-8 text, in order.
QList<QPair<int, int>> FindUrls(const QByteArray& text);

} // namespace UrlFinder
