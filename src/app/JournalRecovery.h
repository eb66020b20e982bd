#pragma once

class frmMain;

// Start-up's offer of the unsaved edits that a copy of the program which died left in its journal.
namespace modMain {

// Offers the journals in the document folder that no running copy holds, newest first, until one
// is taken back. Yes rebuilds the text from the journal's base and shows it as the current
// document, unsaved, going on with the same journal; No deletes the journal. A journal that cannot
// be read, or whose base is gone, is reported once and kept under a name that is not offered again.
// True when one was taken back.
bool OfferJournals(frmMain& form);

} // namespace modMain
