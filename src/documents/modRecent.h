#pragma once

#include <QString>

class frmMain;

// The recent-files list: section RecentFile of the settings (RecentFile1 the newest, four at the
// most) shown as the File menu's items mnuRecentFile1 to mnuRecentFile5.
namespace modRecent {

// Fills the menu from the settings. Entries are numbered in file order; a list that cannot be
// read leaves the menu as it is and raises modSettings::SettingsError.
void LoadRecentFiles(frmMain& form);
// As LoadRecentFiles, but a list that cannot be read is reported to the person.
void LoadRecentFilesReported(frmMain& form);
// Puts a path at the top of the list unless the menu shows it already, then refills the menu.
void AddRecentFile(frmMain& form, const QString& path);
// Moves the entries down one place (the fourth drops out) and stores path as RecentFile1.
void PushRecentFile(const QString& path);
// True when one of the menu items 1 to 4 carries exactly this path.
bool IsInRecentMenu(const frmMain& form, const QString& path);
// Opens the document of menu item index (1 to 5).
void OpenRecentFile(frmMain& form, int index);
// Marks the list to be deleted when the program closes.
void ClearMRU(frmMain& form);

} // namespace modRecent
