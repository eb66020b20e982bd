#pragma once

#include <QString>

class frmMain;

// The Help menu: the help document, the product's web pages, About and Credits.
namespace modHelp {

// The help document beside the program.
QString HelpFilePath();

// Sets the Homepage item's caption from the application title as the menu opens.
void HelpMenuOpening(frmMain& form);
// Opens the help document, or offers the homepage when it is missing.
void Contents(frmMain& form);
void Homepage(frmMain& form);
void Feedback(frmMain& form);
// Asks before it takes the person to the download page.
void CheckForNewVersion(frmMain& form);
void ShowAbout(frmMain& form);
void ShowCredits(frmMain& form);

} // namespace modHelp
