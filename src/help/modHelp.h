#pragma once

#include <QString>

class QWidget;

namespace MenuTable {
struct Menus;
}

// The Help menu: the help document, the product's web pages, About and Credits.
namespace modHelp {

// The help document beside the program.
QString HelpFilePath();

// Sets the Homepage item's caption from the application title as the menu opens.
void HelpMenuOpening(const MenuTable::Menus& menus);
// Opens the help document, or offers the homepage when it is missing.
void Contents();
void Homepage();
void Feedback();
// Asks before it takes the person to the download page.
void CheckForNewVersion();
void ShowAbout(QWidget& owner);
void ShowCredits(QWidget& owner);

} // namespace modHelp
