#pragma once

#include <QByteArray>
#include <QString>

class frmMain;

// Reading and writing documents for the file commands: every failure is shown and logged, and
// nothing is lost (a failed read changes nothing, a failed write leaves the old file whole and
// the text in the editor).
namespace modMain {

// Reads a document's bytes. On failure shows why and returns false.
bool ReadDocument(const QString& path, QByteArray* bytes);

// Writes the editor's text to path, atomically. On failure shows why and returns false.
bool WriteEditorText(frmMain& form, const QString& path);

// Asks before a file too big to be meant for editing (over 1 GB) is loaded. True: go on.
bool ConfirmLoadSize(const QString& path);

// Brings a document into the editor: asks first about a huge file, shows the loading caption
// while the text goes in, then the document caption with the caret at the start. Returns false,
// changing nothing, when the file cannot be read or the user does not want it loaded.
bool LoadDocument(frmMain& form, const QString& path);

// What the person answered to a "save first?" question.
enum class SaveAnswer { Save, Discard, Cancel };

// Asks a "save first?" question with Yes, No and Cancel (question icon, not logged). Esc and the
// window's close button mean Cancel: the command is abandoned and nothing changes.
SaveAnswer AskToSaveFirst(const QString& question);

// Before the editor's text is dropped: when it holds edits that have not reached the document's
// file, asks whether to save first. Returns false when the command must stop (Cancel, or a save
// that did not happen).
bool OfferToSaveEdits(frmMain& form);

} // namespace modMain
