#pragma once

class frmMain;

// How the main window meets the commands: start-up gives the window its document and connects
// every menu item, the editor's and the tree's events, the timers and the closing of the window
// to the operations that own them. The window itself knows none of them.
namespace modMain {

// Gives the window its document and wires the window to the commands; runs once per window.
void AssembleWindow(frmMain& form);

} // namespace modMain
