#pragma once

class frmMain;

// The File menu's New, Open, Save, Save As and Close, and the Edit menu's Clear.
namespace modMain {

void NewDocument(frmMain& form);
void Open(frmMain& form);
// Saves the current document (an untitled one through Save As). True when the text was written.
bool Save(frmMain& form);
// Saves under a name chosen in the Save As dialog. True when the text was written.
bool SaveAs(frmMain& form);
void Close(frmMain& form);
void Clear(frmMain& form);

// Before the text goes to the document's own file: when another program changed that file since
// it was read or written here, asks what to do. Yes replaces their version (Write); No saves the
// text under another name through Save As, leaving their file as it is (SavedElsewhere, or Stop
// when that did not happen); Cancel stops.
enum class OverwriteAnswer { Write, SavedElsewhere, Stop };
OverwriteAnswer AskBeforeOverwriting(frmMain& form);

// The document's file was changed by another program (the file is watched): asks whether to load
// it again, which replaces the text, unsaved edits included, only on Yes. Not asked while another
// window of the program waits for an answer: a save asks before it writes over the change anyway.
void FileChangedElsewhere(frmMain& form);

// Before the editor's text is dropped: when it holds edits that have not reached the document's
// file, asks whether to save first. Returns false when the command must stop (Cancel, or a save
// that did not happen).
bool OfferToSaveEdits(frmMain& form);

} // namespace modMain
