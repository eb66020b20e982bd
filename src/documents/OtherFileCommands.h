#pragma once

#include <QStringList>

class frmMain;

// The remaining document commands: Re-open Original, Clear Backups, Properties, New Window, the
// File menu's enabling of Re-open Original, and a file dropped on the editor.
namespace modMain {

// Enables Re-open Original when a backup copy was made in this run.
void FileMenuOpening(frmMain& form);
// Puts the last backup copy's text back into the editor, exactly as the copy holds it.
void ReOpenOriginal(frmMain& form);
// Deletes the backup and replace copies in the document folder, sparing documents that are open.
void ClearBackups(frmMain& form);
void Properties(frmMain& form);
// Starts another copy of the program.
void NewWindow(frmMain& form);
// Inserts the first dropped file's text at the caret and makes that file the current document.
void FileDropped(frmMain& form, const QStringList& paths);

} // namespace modMain
