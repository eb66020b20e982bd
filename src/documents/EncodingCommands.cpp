#include "documents/EncodingCommands.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentIO.h"
#include "documents/FileCommands.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"


namespace {

// The menu items, in the order of TextEncoding::Choices().
const char* const kSuffixes[] = {"UTF8",   "UTF16LE", "UTF16BE",  "CP1252",  "Latin1", "Latin9",
                                 "CP1251", "KOI8R",   "ShiftJIS", "GB18030", "EUCKR"};

// A file written in the encoding starts with its mark where the encoding has one: UTF-16 always
// does; UTF-8 is written without.
bool markFor(TextEncoding::Kind kind)
{
    return kind == TextEncoding::Kind::Utf16LE || kind == TextEncoding::Kind::Utf16BE;
}

void refuse(const QString& prompt)
{
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle());
}

} // namespace

namespace modMain {

void ReopenWithEncoding(frmMain& form, TextEncoding::Kind kind)
{
    Document& document = form.document();
    if (document.Path().isEmpty() || !OfferToSaveEdits(form))
        return;
    QByteArray bytes;
    if (!ReadDocument(document.Path(), &bytes))
        return;
    // A mark the file starts with stays a mark, not text.
    const QByteArrayView mark = TextEncoding::Mark(kind);
    const TextEncoding::Encoding encoding{kind, !mark.isEmpty() && bytes.startsWith(mark)};
    if (!document.ShowFileBytesAs(bytes, encoding)) {
        refuse(document.Path() + QStringLiteral("\r\n\r\nThis file cannot be read as ") + TextEncoding::Name(kind) +
               QStringLiteral(": its bytes are not valid in that encoding."));
        return;
    }
    form.rtfMain->SetSelStart(0);
    UpdateCaption(form, document, 1);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

void ConvertToEncoding(frmMain& form, TextEncoding::Kind kind)
{
    Document& document = form.document();
    const TextEncoding::Encoding encoding{kind, markFor(kind)};
    const bool unchanged = encoding == document.Encoding();
    if (!document.SetEncoding(encoding)) {
        refuse(QStringLiteral("The document holds characters that ") + TextEncoding::Name(kind) +
               QStringLiteral(" cannot hold, so it stays in ") + document.EncodingText() + QLatin1Char('.'));
        return;
    }
    if (!unchanged)
        document.SetModified(true);
}

QString EncodingItemSuffix(TextEncoding::Kind kind)
{
    const int i = int(TextEncoding::Choices().indexOf(kind));
    return i < 0 ? QString() : QString::fromLatin1(kSuffixes[i]);
}

} // namespace modMain
