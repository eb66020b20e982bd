#pragma once

#include <QString>

class frmMain;

// The window caption, which is the program's status line.
namespace modMain {

// The caption for a command: 0 untitled, 1 a document, 2 loading, 3 no document. fileName is the
// current document's file name; the numbers are the line count, the caret's column and line.
QString ComposeCaption(int command, const QString& fileName, int lineCount, int column, int line);

// Sets the caption for a command. Command 0 then gives the window a new untitled document path,
// command 3 clears it. Any other command leaves everything as it is and reports the bad value.
void UpdateCaption(frmMain& form, int command);

} // namespace modMain
