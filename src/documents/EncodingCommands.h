#pragma once

#include "documents/TextEncoding.h"

#include <QString>

class frmMain;

// Tools > Reopen with Encoding and Tools > Convert to Encoding.
namespace modMain {

// Reads the current document's file again in the encoding (after the question about unsaved
// edits). Bytes that are not valid in it are refused with a message, and nothing changes.
void ReopenWithEncoding(frmMain& form, TextEncoding::Kind kind);
// The next save writes the document in the encoding; the document becomes unsaved. Text the
// encoding cannot hold is refused with a message, and nothing changes.
void ConvertToEncoding(frmMain& form, TextEncoding::Kind kind);

// Marks the encoding the document is shown in with a check in Reopen with Encoding (UTF-8 for
// bytes shown as read).
void MarkShownEncoding(frmMain& form);

// The part of the two submenus' item names that stands for the encoding: "UTF8" in mnuReopenUTF8
// and mnuConvertToUTF8.
QString EncodingItemSuffix(TextEncoding::Kind kind);

} // namespace modMain
