#pragma once

class EditorPane;

// The caret queries that the caption shows. Lines are display lines.
namespace modLines {

// The editor's line count; an empty editor has 1.
int GetLineCount(const EditorPane& editor);
// The caret's line, counted from 1.
int GetCurrentLine(const EditorPane& editor);
// The caret's column within its line, counted from 0.
int GetCurrentColumn(const EditorPane& editor);

} // namespace modLines
