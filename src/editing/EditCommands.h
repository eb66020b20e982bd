#pragma once

class EditorPane;
class QAction;

// The Edit menu's undo and clipboard commands on the editor pane.
namespace modMain {

void EditUndo(EditorPane& editor);
void EditRedo(EditorPane& editor, QAction& undo, QAction& redo);
// Moves the selection to the clipboard; nothing happens without a selection. The clipboard holds
// the selection's exact bytes for a paste here, and its text for other programs.
void EditCut(EditorPane& editor);
// Copies the selection as Cut does; without one, reports "No text to copy".
void EditCopy(EditorPane& editor);
// Replaces the selection with the clipboard's content: the exact bytes a Copy or Cut here put
// there, or else its text.
void EditPaste(EditorPane& editor);
void EditDelete(EditorPane& editor);
void EditSelectAll(EditorPane& editor);

} // namespace modMain
