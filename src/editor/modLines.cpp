/*
 * Caret and line queries over EditorPane, turning its 0-based line number into the 1-based caret
 * line.
 */
#include "editor/modLines.h"

#include "editor/EditorPane.h"

namespace modLines {

int GetLineCount(const EditorPane& editor) { return editor.LineCount(); }

int GetCurrentLine(const EditorPane& editor) { return editor.SelStartLine() + 1; }

int GetCurrentColumn(const EditorPane& editor)
{
    const int caret = editor.SelStart();
    const int line = editor.GetLineFromChar(caret) + 1;
    // The column is the caret's offset minus the offset where its line starts.
    return caret - editor.LineIndex(line - 1);
}

} // namespace modLines
