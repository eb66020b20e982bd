#pragma once

class frmMain;

// The Edit menu's undo and clipboard commands on the editor pane.
namespace modMain {

void EditUndo(frmMain& form);
void EditRedo(frmMain& form);
// Moves the selection to the clipboard; nothing happens without a selection.
void EditCut(frmMain& form);
// Copies the selection; without one, reports "No text to copy".
void EditCopy(frmMain& form);
// Replaces the selection with the clipboard's text.
void EditPaste(frmMain& form);
void EditDelete(frmMain& form);
void EditSelectAll(frmMain& form);

} // namespace modMain
