#include "documents/EncodingCommands.h"

#include "app/AppPaths.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentIO.h"
#include "settings/ShowMessage.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>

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
    if (form.CurrentFile.isEmpty() || !OfferToSaveEdits(form))
        return;
    QByteArray bytes;
    if (!ReadDocument(form.CurrentFile, &bytes))
        return;
    // A mark the file starts with stays a mark, not text.
    const QByteArrayView mark = TextEncoding::Mark(kind);
    const TextEncoding::Encoding encoding{kind, !mark.isEmpty() && bytes.startsWith(mark)};
    if (!form.document().ShowFileBytesAs(bytes, encoding)) {
        refuse(form.CurrentFile + QStringLiteral("\r\n\r\nThis file cannot be read as ") + TextEncoding::Name(kind) +
               QStringLiteral(": its bytes are not valid in that encoding."));
        return;
    }
    form.rtfMain->SetSelStart(0);
    UpdateCaption(form, 1);
    modTheme::LoadTheme(form);
}

void ConvertToEncoding(frmMain& form, TextEncoding::Kind kind)
{
    const TextEncoding::Encoding encoding{kind, markFor(kind)};
    QByteArray bytes;
    if (!TextEncoding::Encode(form.rtfMain->TextView(), encoding, &bytes)) {
        refuse(QStringLiteral("The document holds characters that ") + TextEncoding::Name(kind) +
               QStringLiteral(" cannot hold, so it stays in ") + form.document().EncodingText() + QLatin1Char('.'));
        return;
    }
    if (encoding == form.document().Encoding)
        return;
    form.document().Encoding = encoding;
    form.rtfMain->SetModified(true);
}

void InstallEncodingCommands(frmMain& form)
{
    const QList<TextEncoding::Kind> kinds = TextEncoding::Choices();
    for (int i = 0; i < kinds.size(); ++i) {
        const TextEncoding::Kind kind = kinds.at(i);
        const QString suffix = QString::fromLatin1(kSuffixes[i]);
        if (QAction* reopen = form.menuItem(QStringLiteral("mnuReopen") + suffix))
            QObject::connect(reopen, &QAction::triggered, &form, [&form, kind] { ReopenWithEncoding(form, kind); });
        if (QAction* convert = form.menuItem(QStringLiteral("mnuConvertTo") + suffix))
            QObject::connect(convert, &QAction::triggered, &form, [&form, kind] { ConvertToEncoding(form, kind); });
    }
}

} // namespace modMain
