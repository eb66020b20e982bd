#pragma once

#include <QString>
#include <QStringList>

class frmMain;

// Start-up: the window's geometry and switches from the settings, the document folder, the
// recovery question, and the first document.
namespace modMain {

// The path to open from the program's arguments: all of them as one text, as a full path. When no
// file of that name exists, every double quote is removed from it. Empty when there are none.
QString CommandLinePath(const QStringList& arguments);

// Loads the main window and opens the first document: the file at path, or a new untitled
// document. Returns false when the person chose to end the program instead (the window has been
// closed then).
bool StartUp(frmMain& form, const QString& path);

} // namespace modMain
