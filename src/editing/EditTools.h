#pragma once

#include "editing/TimeDate.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

class Document;
class EditorPane;

namespace MenuTable {
struct Menus;
}

// The text transforms of the Edit and Tools menus on the editor pane: Sort Selection, Time/Date
// and Convert File. Each change is one step for Undo; the clipboard is not touched.
namespace modMain {

// Edit > Sort Selection: the selected lines in alphabetical or numerical order, the caret after them.
void SortAlphabetical(EditorPane& editor);
void SortNumerical(EditorPane& editor);

// Tools > Convert File: every CR LF of the document becomes `lineEnd` (LF, CR or CR LF, the
// latter changing nothing), as one edit of the document. The menu item of the form reached is
// disabled, the other two enabled.
void ConvertFile(Document& document, const QByteArray& lineEnd, const MenuTable::Menus& menus);

// Edit > Time/Date: the present moment in a form, in the user's locale, replaces the selection.
void InsertTimeDate(EditorPane& editor, TimeDate::Form kind);

// The clock that Time/Date reads (tests fix the moment); an empty function restores the real one.
void SetClock(std::function<QDateTime()> clock);

} // namespace modMain
