#pragma once

#include <QString>
#include <QStringList>

class Document;

// The copies of the editor's text that the program keeps when the desktop session ends with it
// running. The first copy to end writes Res_/bu_.tmp and sets Errors/BadUnload, which the next
// start offers; another copy that ends before that one was offered keeps its text beside it under a
// name of its own (bu_-<process>.tmp), so that no copy's text takes another's place.
namespace RecoveryCopies {

// The recovery copy the next start offers through BadUnload.
QString MainCopyPath();

// Writes the document's text (in its encoding where that holds it) and makes it durable before
// BadUnload says that it is there. True when the text is on disk.
bool Write(const Document& document);

// The copies other windows kept, oldest first.
QStringList OtherCopies();

// A fresh untitled path in the document folder that no file has, for a recovered copy's text.
QString FreeUntitledPath();

} // namespace RecoveryCopies
