#pragma once

#include <QByteArray>
#include <QString>

class frmFind;
class Document;
class QWidget;

// The search and replace engine behind the Find and Replace dialog: the five commands, the backup
// taken before every replace and the one-level undo that puts it back.
namespace modFind {

// The backup this dialog took last: its file, the document it was taken of and a digest of its
// bytes, so that Undo puts it back only into that document and only while the file is unchanged.
struct ReplaceBackup
{
    QString path;
    QString document;
    QByteArray digest;
};

// The option value for a search: 4 match case, 2 whole words only.
int SearchOptions(bool matchCase, bool wholeWord);

// The length of the selection Find leaves: the search text without its leading and trailing
// spaces (tabs stay), in characters.
int TrimmedLength(const QString& searchText);

// The file a replace backs up to: the document folder, the document's file name with every "."
// turned into "_", then ".pyxn" (a.b.txt gives Res_/a_b_txt.pyxn).
QString ReplaceBackupPath(const QString& currentFile);

// What the dialog records as MRU/OF when it is created: as ReplaceBackupPath, with "1" before ".pyxn".
QString OpenFormRecordPath(const QString& currentFile);

// True only for a file directly in the document folder whose name ends in ".pyxn", also once
// links are followed: the undo record comes from a shared, editable file and may name anything.
bool IsReplaceBackupPath(const QString& path);

// The dialog's commands.
void Find(frmFind& dialog);
void FindNext(frmFind& dialog);
void Replace(frmFind& dialog);
void ReplaceAll(frmFind& dialog);
void Undo(frmFind& dialog);

// Saves the editor's whole text to the backup file and records it as MRU/RTS; enables Undo.
// On failure reports it, disables Undo and clears the record. True when the backup was written.
bool BackItUp(frmFind& dialog);

// Shows the Find and Replace dialog of the main window, creating it first when it is not open.
void ShowFindReplace(QWidget& window, Document& document);

// The main window's open Find and Replace dialog, or null.
frmFind* FindForm(QWidget& window);

} // namespace modFind
