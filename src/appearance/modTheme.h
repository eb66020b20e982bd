#pragma once

class EditorPane;

namespace MenuTable {
struct Menus;
}

// The four colour themes of the editor pane: 1 Standard, 2 DOS, 3 DOS Editor, 4 Nightvision.
namespace modTheme {

// Colours the editor with theme n (1 to 4), checks its menu item and stores the choice. The caret
// ends at the start of the text with nothing selected.
void ApplyTheme(EditorPane& editor, const MenuTable::Menus& menus, int n);

// Applies the stored theme (Settings/Theme; missing, empty or unknown values give 1).
void LoadTheme(EditorPane& editor, const MenuTable::Menus& menus);

} // namespace modTheme
