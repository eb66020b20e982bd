#pragma once

#include "editing/TimeDate.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

class frmMain;

// The text transforms of the Edit and Tools menus on the editor pane: Sort Selection, Time/Date
// and Convert File. Each change is one step for Undo; the clipboard is not touched.
namespace modMain {

// Edit > Sort Selection: the selected lines in alphabetical or numerical order, the caret after them.
void SortAlphabetical(frmMain& form);
void SortNumerical(frmMain& form);

// Tools > Convert File: every CR LF of the document becomes `lineEnd` (LF, CR or CR LF, the
// latter changing nothing). The item of the form reached is disabled, the other two enabled.
void ConvertFile(frmMain& form, const QByteArray& lineEnd);

// Edit > Time/Date: the present moment in a form, in the user's locale, replaces the selection.
void InsertTimeDate(frmMain& form, TimeDate::Form kind);

// The clock that Time/Date reads (tests fix the moment); an empty function restores the real one.
void SetClock(std::function<QDateTime()> clock);

// Connects Sort Selection, Time/Date, Convert File and Paste as HTML to their menu items;
// calling it again changes nothing.
void InstallEditTools(frmMain& form);

} // namespace modMain
