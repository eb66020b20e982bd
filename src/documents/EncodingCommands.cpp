/*
 * Handles the two encoding submenus for the form's current document: Reopen reads the file's bytes
 * again in the chosen encoding, and Convert changes the encoding the next save writes. Reopen
 * offers to save edits first, reads the file, decides whether a leading mark is a mark, shows the
 * bytes, and only then remembers the choice for the path through EncodingChoices. The suffix table
 * ties each encoding kind to its menu items, both for setting the checks and for building item
 * names.
 */
#include "documents/EncodingCommands.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentIO.h"
#include "documents/EncodingChoices.h"
#include "documents/FileCommands.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"


namespace {

using TextEncoding::Kind;

// The part of each encoding's item names in the two submenus.
const std::pair<Kind, const char*> kSuffixes[] = {
    {Kind::Utf8, "UTF8"},
    {Kind::Utf16LE, "UTF16LE"},
    {Kind::Utf16BE, "UTF16BE"},
    {Kind::Windows1252, "CP1252"},
    {Kind::Latin1, "Latin1"},
    {Kind::Latin9, "Latin9"},
    {Kind::Iso8859_3, "ISO88593"},
    {Kind::Iso8859_14, "ISO885914"},
    {Kind::MacRoman, "MacRoman"},
    {Kind::Dos437, "DOS437"},
    {Kind::Dos850, "DOS850"},
    {Kind::Windows1250, "CP1250"},
    {Kind::Iso8859_2, "ISO88592"},
    {Kind::Iso8859_16, "ISO885916"},
    {Kind::Dos852, "DOS852"},
    {Kind::Windows1257, "CP1257"},
    {Kind::Iso8859_4, "ISO88594"},
    {Kind::Iso8859_10, "ISO885910"},
    {Kind::Iso8859_13, "ISO885913"},
    {Kind::Windows1251, "CP1251"},
    {Kind::Iso8859_5, "ISO88595"},
    {Kind::Koi8R, "KOI8R"},
    {Kind::Koi8U, "KOI8U"},
    {Kind::Dos866, "DOS866"},
    {Kind::Windows1253, "CP1253"},
    {Kind::Iso8859_7, "ISO88597"},
    {Kind::Windows1254, "CP1254"},
    {Kind::Iso8859_9, "ISO88599"},
    {Kind::Windows1255, "CP1255"},
    {Kind::Iso8859_8, "ISO88598"},
    {Kind::Windows1256, "CP1256"},
    {Kind::Iso8859_6, "ISO88596"},
    {Kind::Windows1258, "CP1258"},
    {Kind::Iso8859_11, "ISO885911"},
    {Kind::ShiftJis, "ShiftJIS"},
    {Kind::EucJp, "EUCJP"},
    {Kind::Gb18030, "GB18030"},
    {Kind::Big5, "Big5"},
    {Kind::EucKr, "EUCKR"},
};

// A file written in the encoding starts with its mark where the encoding has one: UTF-16 always
// does; UTF-8 is written without.
bool markFor(TextEncoding::Kind kind)
{
    return kind == TextEncoding::Kind::Utf16LE || kind == TextEncoding::Kind::Utf16BE;
}

// Both refusals in this file show an exclamation message under the application title and are
// followed by a return, so the document stays as it was.
void refuse(const QString& prompt)
{
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle());
}

} // namespace

namespace modMain {

void ReopenWithEncoding(frmMain& form, TextEncoding::Kind kind)
{
    Document& document = form.document();
    // A document with no path, or a Cancel or failed save at the question about edits, stops
    // before anything is read; a failed read stops too.
    if (document.Path().isEmpty() || !OfferToSaveEdits(form))
        return;
    QByteArray bytes;
    if (!ReadDocument(document.Path(), &bytes))
        return;
    // A mark the file starts with stays a mark, not text.
    const QByteArrayView mark = TextEncoding::Mark(kind);
    // The mark is set only when the kind has one and the bytes begin with it: UTF-16LE chosen for
    // a file that starts with its mark gives mark true, and the same choice for a file without it
    // decodes every byte as text.
    TextEncoding::Encoding encoding{kind, !mark.isEmpty() && bytes.startsWith(mark)};
    // UTF-8 with a few stray bytes is UTF-8 still: shown as read, the stray bytes kept.
    if (kind == Kind::Utf8 && !encoding.mark && !TextEncoding::IsUtf8(bytes) && TextEncoding::IsMostlyUtf8(bytes))
        encoding = TextEncoding::Encoding{};
    // Nothing is remembered when the bytes are refused, so the file's next open is not affected by
    // a choice that failed.
    if (!document.ShowFileBytesAs(bytes, encoding)) {
        refuse(document.Path() + QStringLiteral("\r\n\r\nThis file cannot be read as ") + TextEncoding::Name(kind) +
               QStringLiteral(": its bytes are not valid in that encoding."));
        return;
    }
    // The stored encoding is the one actually used, which after the stray-byte case above is the
    // default Encoding{}, not the kind picked.
    EncodingChoices::Remember(document.Path(), encoding);
    form.rtfMain->SetSelStart(0);
    UpdateCaption(form, document, 1);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
    TellHowShown(document);
}

void ConvertToEncoding(frmMain& form, TextEncoding::Kind kind)
{
    Document& document = form.document();
    // Convert to UTF-16BE gives {Utf16BE, true}; Convert to UTF-8 gives {Utf8, false}, so a
    // document shown as UTF-8 with a mark differs from it and becomes unsaved.
    const TextEncoding::Encoding encoding{kind, markFor(kind)};
    // Compared before SetEncoding, since after a successful call the document's encoding would
    // always equal the new one.
    const bool unchanged = encoding == document.Encoding();
    if (!document.SetEncoding(encoding)) {
        refuse(QStringLiteral("The document holds characters that ") + TextEncoding::Name(kind) +
               QStringLiteral(" cannot hold, so it stays in ") + document.EncodingText() + QLatin1Char('.'));
        return;
    }
    // Choosing the encoding the document is already in leaves its saved state alone.
    if (!unchanged)
        document.SetModified(true);
}

void MarkShownEncoding(frmMain& form)
{
    TextEncoding::Kind shown = form.document().Encoding().kind;
    // The table has no item for bytes shown as read, so the UTF-8 item is checked for them.
    if (shown == Kind::AsRead)
        shown = Kind::Utf8;
    // Every listed item is set, checked or cleared, so a check left from an earlier encoding is
    // removed.
    for (const auto& [kind, suffix] : kSuffixes)
        form.menuItem(QStringLiteral("mnuReopen") + QLatin1String(suffix))->setChecked(kind == shown);
}

QString EncodingItemSuffix(TextEncoding::Kind kind)
{
    for (const auto& [each, suffix] : kSuffixes)
        if (each == kind)
            return QString::fromLatin1(suffix);
    // A kind missing from the table, such as AsRead, gives an empty suffix.
    return QString();
}

} // namespace modMain
