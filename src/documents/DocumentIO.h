#pragma once

#include <QByteArray>
#include <QString>

class Document;
class QWidget;

// Reading and writing documents for the file commands, in the person's words: every failure is
// shown and logged, and nothing is lost (a failed read changes nothing, a failed write leaves the
// old file whole and the text in the editor).
namespace modMain {

// Reads a document's bytes. On failure shows why and returns false.
bool ReadDocument(const QString& path, QByteArray* bytes);

// Writes the document's text to path, atomically. When its encoding cannot hold the text, asks
// whether to save as UTF-8 instead. On failure shows why and returns false.
bool SaveDocumentTo(Document& document, const QString& path);

// Asks before a file too big to be meant for editing (over 1 GB) is loaded. True: go on.
bool ConfirmLoadSize(const QString& path);

// Brings a file into the editor as the document: asks first about a huge file, shows the loading
// caption while the text goes in, then the document caption with the caret at the start. Returns
// false, changing nothing, when the file cannot be read or the user does not want it loaded.
bool LoadDocument(QWidget& window, Document& document, const QString& path);

// Tells the person, once for each file, why the document is shown as the file's bytes when they
// are not plain UTF-8: a few stray bytes in UTF-8, UTF-16 that is broken, or no text. Says nothing
// for text in UTF-8 or in an encoding it was decoded from.
void TellHowShown(Document& document);

// Asks before edits are written, as UTF-8, among bytes that are not UTF-8 text (see
// Document::EditsMayDamageFile); asks nothing otherwise. True: write. No and Esc write nothing.
bool ConfirmWritingEdits(Document& document, const QString& path);

// Why auto-save leaves such a document unwritten, in words.
QString EditsNotAutoSaved();

// What the person answered to a "save first?" question.
enum class SaveAnswer { Save, Discard, Cancel };

// Asks a "save first?" question with Yes, No and Cancel (question icon, not logged). Esc and the
// window's close button mean Cancel: the command is abandoned and nothing changes.
SaveAnswer AskToSaveFirst(const QString& question);

} // namespace modMain
