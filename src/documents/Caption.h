#pragma once

#include <QString>

class Document;
class QWidget;

// The window caption, which is the program's status line.
namespace modMain {

// The caption for a command: 0 untitled, 1 a document, 2 loading, 3 no document. fileName is the
// current document's file name; the numbers are the line count, the caret's column and line.
QString ComposeCaption(int command, const QString& fileName, int lineCount, int column, int line);

// Sets the window's caption for a command on the document shown. It only reads: the commands that
// make a new untitled document (0) or leave none (3) tell the document so themselves. Any other
// command leaves the caption as it is and reports the bad value.
void UpdateCaption(QWidget& window, const Document& document, int command);

} // namespace modMain
