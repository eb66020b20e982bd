#pragma once

#include <QByteArray>

class EditorPane;

// Paste as HTML: the HTML that a browser or office program put on the clipboard, pasted as its
// markup. The clipboard's HTML is read in the "HTML Format" form: a header of "Name:value" lines,
// each ended by CR LF, whose StartFragment and EndFragment fields give the byte offsets of the
// fragment in the whole data, followed by the HTML.
namespace modPasteHTML {

// The clipboard's HTML in the "HTML Format" form, up to its first NUL byte. Where the platform
// publishes that form (Windows) it is read as it is; elsewhere the clipboard's HTML is put into
// it (HTMLFormatOf). Empty when the clipboard holds no HTML.
QByteArray ReadHTMLClipboard();

// The value of a header field: what follows "name:" up to the next CR LF, leading zeros and
// blanks kept. The name is found at its first occurrence, in any case. Empty when the field is
// missing, is not followed by a colon, or has no CR LF after it.
QByteArray GetHTMLHeaderValue(const QByteArray& data, const QByteArray& name);

// The fragment's bytes, from StartFragment up to EndFragment. Empty when either field is missing
// or the range is not usable: reversed, outside the data, or cutting a UTF-8 character.
QByteArray ExtractHTMLFragment(const QByteArray& data);

// An HTML document in the "HTML Format" form. The fragment is what stands between the
// <!--StartFragment--> and <!--EndFragment--> comments when both are there, else the whole
// document without a leading character-set <meta> tag.
QByteArray HTMLFormatOf(const QByteArray& html);

// Edit > Paste as HTML: the selection is replaced by the fragment (nothing when there is none),
// as one step for Undo.
void PasteHTML(EditorPane& editor);

} // namespace modPasteHTML
