#pragma once

#include <QString>

class frmMain;

// Auto-save: the minute clock tmrAuto counts towards the interval (Settings/AutoSaveMins) and
// writes the editor's text to the current document's file when it is reached.
namespace modTimer {

// The interval in minutes from its stored text: a whole number of at least 1, anything else 5.
int IntervalMinutes(const QString& stored);

// One minute tick: counts, and saves when the count reaches the interval (first after N minutes,
// then every N + 1). A failed save is logged, and shown once until a save succeeds again.
void AutoSaveTick(frmMain& form);

// Tools > Autosave > Enabled: switches the timer, the check mark, the Interval item and the setting.
void ToggleAutoSave(frmMain& form, bool on);

// Tools > Autosave > Interval: the interval dialog.
void ShowIntervalDialog(frmMain& form);

} // namespace modTimer
