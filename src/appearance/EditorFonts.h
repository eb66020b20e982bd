#pragma once

class CommonDialog;
class EditorPane;
class LineGutter;

// The editor pane's fonts: the base font, read from the Fonts section of the settings at start-up
// and written there at shutdown, and Edit > Set Font, which formats all the text present.
namespace modMain {

// Edit > Set Font: the font dialog's choice (face, size, bold, italic, strike-through, underline,
// colour) formats all the text, the caret ends at the start, and a notice says that the gutter
// follows after a restart. Cancel changes nothing.
void SetFont(EditorPane& editor, CommonDialog& dialog, LineGutter& gutter);

// Writes the format at the caret (or of the selection) to section Fonts: FBold, FItalic,
// FStrikeThru and FUnderline as "True" or "False", FName, and FSize in points.
void SaveFonts(const EditorPane& editor);

// Sets the editor's base font from section Fonts: Verdana 12 pt regular when absent. A flag is
// off only when it reads exactly "False".
void LoadFonts(EditorPane& editor);

} // namespace modMain
