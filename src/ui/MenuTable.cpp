/*
 * Builds the whole menu bar from one flat table: each row carries a depth, and Build walks the
 * rows in order, hanging each under the last menu opened one level up. Every menu, item and
 * separator gets its row's name as object name and is returned under that name, so other code
 * finds items by name. Check marks come from two places: a fixed list of names, and the leaf items
 * under Reopen with Encoding.
 */
#include "ui/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row of the menu: depth 0 is a menu of the bar, 1 an item of it, 2 an item of a submenu, 3 an
// item of a submenu of a submenu.
// A caption of "-" is a separator; a row followed by deeper rows is a submenu.
struct Row
{
    // From 0 to 3; each row may be at most one deeper than the row before it, since Build reaches
    // its parent through the last menu opened at depth minus one.
    int depth;
    // Object name of the menu or action and its key in what Build returns; kCheckable and other
    // code find items by it.
    const char* name;
    // Shown text, with & marking the mnemonic letter as the toolkit reads it; "-" makes a
    // separator unless the row is at depth 0 or opens a submenu.
    const char* caption;
    // A key sequence in the toolkit's text form, such as "Ctrl+F2"; empty for none, and only plain
    // items get one.
    const char* shortcut;
    // The row's action starts invisible; the recent-file rows and the separator above them are
    // built hidden.
    bool hidden;
};

// Rows in menu order. Example: mnuFile at 0 opens a bar menu; mnuNew at 1 is followed by a depth-2
// row, so it becomes a submenu of File; mnuNewDocument and mnuNewWindow go into it; mnuOpen, back
// at 1, goes into File again.
const Row kRows[] = {
    {0, "mnuFile", "&File", "", false},
    {1, "mnuNew", "&New", "", false},
    {2, "mnuNewDocument", "New blank document", "Ctrl+N", false},
    {2, "mnuNewWindow", "New Window", "Ctrl+I", false},
    {1, "mnuOpen", "&Open", "Ctrl+O", false},
    {1, "mnuReOpen", "Re-open Original", "", false},
    {1, "mnuSep1", "-", "", false},
    {1, "mnuClose", "&Close", "", false},
    {1, "mnuCloseAll", "C&lose All", "", false},
    {1, "mnuSep2", "-", "", false},
    {1, "nnuSave", "&Save", "Ctrl+S", false},
    {1, "mnuSaveAs", "Save &As", "", false},
    {1, "mnuSep3", "-", "", false},
    {1, "mnuPrint", "&Print", "Ctrl+P", false},
    {1, "mnuSep4", "-", "", false},
    {1, "mnuProperties", "P&roperties", "F12", false},
    {1, "mnuRecentFile0", "-", "", true},
    {1, "mnuRecentFile1", "RecentFile1", "", true},
    {1, "mnuRecentFile2", "RecentFile2", "", true},
    {1, "mnuRecentFile3", "RecentFile3", "", true},
    {1, "mnuRecentFile4", "RecentFile4", "", true},
    {1, "mnuRecentFile5", "RecentFile5", "", true},
    {1, "mnuSep14", "-", "", false},
    {1, "mnuExitSave", "Save and &Exit", "F8", false},
    {1, "mnuExit", "E&xit", "Ctrl+Q", false},
    {0, "mnuEdit", "&Edit", "", false},
    {1, "mnuUndo", "&Undo", "Ctrl+Z", false},
    {1, "mnuRedo", "&Redo", "Ctrl+R", false},
    {1, "mnuSep5", "-", "", false},
    {1, "mnuCut", "Cu&t", "Ctrl+X", false},
    {1, "mnuCopy", "&Copy", "Ctrl+C", false},
    {1, "mnuPaste", "&Paste", "Ctrl+V", false},
    {1, "mnuPasteHTML", "Paste as &HTML", "F4", false},
    {1, "mnuDelete", "&Delete", "Del", false},
    {1, "mnuSep6", "-", "", false},
    {1, "mnuClear", "Cl&ear", "Shift+Del", false},
    {1, "mnuSelectAll", "Select &All", "Ctrl+A", false},
    {1, "mnuSep7", "-", "", false},
    {1, "mnuSortSelection", "Sort Selection", "", false},
    {2, "mnuSort", "Alphabetical", "", false},
    {2, "mnuSortNumerical", "Numerical", "", false},
    {1, "mnuTimeDate", "T&ime/Date", "", false},
    {2, "mnuTDDefault", "Default", "F5", false},
    {2, "mnuTDSep", "-", "", false},
    {2, "mnuTDLongDate", "Long Date", "", false},
    {2, "mnuTDShortDate", "Short Date", "", false},
    {2, "mnuTDLongTime", "Long Time", "", false},
    {2, "mnuTDShortTime", "Short Time", "", false},
    {1, "mnuSep8", "-", "", false},
    {1, "mnuWordWrap", "&WordWrap", "Ctrl+W", false},
    {1, "mnuSetFont", "&Set Font", "", false},
    {0, "mnuSearch", "&Search", "", false},
    {1, "mnuFReplace", "&Find and Replace", "F3", false},
    {0, "mnuTools", "&Tools", "", false},
    {1, "mnuAutoSave_Top", "Auto&save", "", false},
    {2, "mnuAutoSave", "Enabled", "F2", false},
    {2, "mnuAutoSep", "-", "", false},
    {2, "mnuAutoSaveInterval", "Interval", "Ctrl+F2", false},
    {1, "mnuSep9", "-", "", false},
    {1, "mnuConvertFile", "Convert File", "", false},
    {2, "mnuConvertFileLinux", "To Linux (LF)", "", false},
    {2, "mnuConvertFileMAC", "To MAC (CR)", "", false},
    {2, "mnuConvertFileWindows", "To Windows (CRLF)", "", false},
    {1, "mnuReopenEncoding", "Reopen with Encoding", "", false},
    {2, "mnuReopenGrpUnicode", "Unicode", "", false},
    {3, "mnuReopenUTF8", "UTF-8", "", false},
    {3, "mnuReopenUTF16LE", "UTF-16 LE", "", false},
    {3, "mnuReopenUTF16BE", "UTF-16 BE", "", false},
    {2, "mnuReopenGrpWestern", "Western European", "", false},
    {3, "mnuReopenCP1252", "Windows-1252", "", false},
    {3, "mnuReopenLatin1", "ISO-8859-1", "", false},
    {3, "mnuReopenLatin9", "ISO-8859-15", "", false},
    {3, "mnuReopenISO88593", "ISO-8859-3", "", false},
    {3, "mnuReopenISO885914", "ISO-8859-14", "", false},
    {3, "mnuReopenMacRoman", "Mac Roman", "", false},
    {3, "mnuReopenDOS437", "DOS 437", "", false},
    {3, "mnuReopenDOS850", "DOS 850", "", false},
    {2, "mnuReopenGrpCentral", "Central European", "", false},
    {3, "mnuReopenCP1250", "Windows-1250", "", false},
    {3, "mnuReopenISO88592", "ISO-8859-2", "", false},
    {3, "mnuReopenISO885916", "ISO-8859-16", "", false},
    {3, "mnuReopenDOS852", "DOS 852", "", false},
    {2, "mnuReopenGrpBaltic", "Baltic and Nordic", "", false},
    {3, "mnuReopenCP1257", "Windows-1257", "", false},
    {3, "mnuReopenISO88594", "ISO-8859-4", "", false},
    {3, "mnuReopenISO885910", "ISO-8859-10", "", false},
    {3, "mnuReopenISO885913", "ISO-8859-13", "", false},
    {2, "mnuReopenGrpCyrillic", "Cyrillic", "", false},
    {3, "mnuReopenCP1251", "Windows-1251", "", false},
    {3, "mnuReopenISO88595", "ISO-8859-5", "", false},
    {3, "mnuReopenKOI8R", "KOI8-R", "", false},
    {3, "mnuReopenKOI8U", "KOI8-U", "", false},
    {3, "mnuReopenDOS866", "DOS 866", "", false},
    {2, "mnuReopenGrpGreek", "Greek", "", false},
    {3, "mnuReopenCP1253", "Windows-1253", "", false},
    {3, "mnuReopenISO88597", "ISO-8859-7", "", false},
    {2, "mnuReopenGrpTurkish", "Turkish", "", false},
    {3, "mnuReopenCP1254", "Windows-1254", "", false},
    {3, "mnuReopenISO88599", "ISO-8859-9", "", false},
    {2, "mnuReopenGrpHebrew", "Hebrew", "", false},
    {3, "mnuReopenCP1255", "Windows-1255", "", false},
    {3, "mnuReopenISO88598", "ISO-8859-8", "", false},
    {2, "mnuReopenGrpArabic", "Arabic", "", false},
    {3, "mnuReopenCP1256", "Windows-1256", "", false},
    {3, "mnuReopenISO88596", "ISO-8859-6", "", false},
    {2, "mnuReopenGrpVietnamese", "Vietnamese", "", false},
    {3, "mnuReopenCP1258", "Windows-1258", "", false},
    {2, "mnuReopenGrpThai", "Thai", "", false},
    {3, "mnuReopenISO885911", "ISO-8859-11", "", false},
    {2, "mnuReopenGrpEastAsian", "East Asian", "", false},
    {3, "mnuReopenShiftJIS", "Shift-JIS", "", false},
    {3, "mnuReopenEUCJP", "EUC-JP", "", false},
    {3, "mnuReopenGB18030", "GB18030", "", false},
    {3, "mnuReopenBig5", "Big5", "", false},
    {3, "mnuReopenEUCKR", "EUC-KR", "", false},
    {1, "mnuConvertEncoding", "Convert to Encoding", "", false},
    {2, "mnuConvertToGrpUnicode", "Unicode", "", false},
    {3, "mnuConvertToUTF8", "UTF-8", "", false},
    {3, "mnuConvertToUTF16LE", "UTF-16 LE", "", false},
    {3, "mnuConvertToUTF16BE", "UTF-16 BE", "", false},
    {2, "mnuConvertToGrpWestern", "Western European", "", false},
    {3, "mnuConvertToCP1252", "Windows-1252", "", false},
    {3, "mnuConvertToLatin1", "ISO-8859-1", "", false},
    {3, "mnuConvertToLatin9", "ISO-8859-15", "", false},
    {3, "mnuConvertToISO88593", "ISO-8859-3", "", false},
    {3, "mnuConvertToISO885914", "ISO-8859-14", "", false},
    {3, "mnuConvertToMacRoman", "Mac Roman", "", false},
    {3, "mnuConvertToDOS437", "DOS 437", "", false},
    {3, "mnuConvertToDOS850", "DOS 850", "", false},
    {2, "mnuConvertToGrpCentral", "Central European", "", false},
    {3, "mnuConvertToCP1250", "Windows-1250", "", false},
    {3, "mnuConvertToISO88592", "ISO-8859-2", "", false},
    {3, "mnuConvertToISO885916", "ISO-8859-16", "", false},
    {3, "mnuConvertToDOS852", "DOS 852", "", false},
    {2, "mnuConvertToGrpBaltic", "Baltic and Nordic", "", false},
    {3, "mnuConvertToCP1257", "Windows-1257", "", false},
    {3, "mnuConvertToISO88594", "ISO-8859-4", "", false},
    {3, "mnuConvertToISO885910", "ISO-8859-10", "", false},
    {3, "mnuConvertToISO885913", "ISO-8859-13", "", false},
    {2, "mnuConvertToGrpCyrillic", "Cyrillic", "", false},
    {3, "mnuConvertToCP1251", "Windows-1251", "", false},
    {3, "mnuConvertToISO88595", "ISO-8859-5", "", false},
    {3, "mnuConvertToKOI8R", "KOI8-R", "", false},
    {3, "mnuConvertToKOI8U", "KOI8-U", "", false},
    {3, "mnuConvertToDOS866", "DOS 866", "", false},
    {2, "mnuConvertToGrpGreek", "Greek", "", false},
    {3, "mnuConvertToCP1253", "Windows-1253", "", false},
    {3, "mnuConvertToISO88597", "ISO-8859-7", "", false},
    {2, "mnuConvertToGrpTurkish", "Turkish", "", false},
    {3, "mnuConvertToCP1254", "Windows-1254", "", false},
    {3, "mnuConvertToISO88599", "ISO-8859-9", "", false},
    {2, "mnuConvertToGrpHebrew", "Hebrew", "", false},
    {3, "mnuConvertToCP1255", "Windows-1255", "", false},
    {3, "mnuConvertToISO88598", "ISO-8859-8", "", false},
    {2, "mnuConvertToGrpArabic", "Arabic", "", false},
    {3, "mnuConvertToCP1256", "Windows-1256", "", false},
    {3, "mnuConvertToISO88596", "ISO-8859-6", "", false},
    {2, "mnuConvertToGrpVietnamese", "Vietnamese", "", false},
    {3, "mnuConvertToCP1258", "Windows-1258", "", false},
    {2, "mnuConvertToGrpThai", "Thai", "", false},
    {3, "mnuConvertToISO885911", "ISO-8859-11", "", false},
    {2, "mnuConvertToGrpEastAsian", "East Asian", "", false},
    {3, "mnuConvertToShiftJIS", "Shift-JIS", "", false},
    {3, "mnuConvertToEUCJP", "EUC-JP", "", false},
    {3, "mnuConvertToGB18030", "GB18030", "", false},
    {3, "mnuConvertToBig5", "Big5", "", false},
    {3, "mnuConvertToEUCKR", "EUC-KR", "", false},
    {1, "mnuSep10", "-", "", false},
    {1, "mnuFTree", "&File Tree", "Ctrl+F", false},
    {1, "mnuHyperlinks", "&Hyperlinks", "", false},
    {2, "mnuAutodetect", "&Autodetect", "Ctrl+H", false},
    {1, "mnuLNumber", "&Line numbers", "Ctrl+L", false},
    {1, "mnuPrompt", "&Prompt ...", "", false},
    {2, "mnuPromptExit", ".. On exit", "", false},
    {2, "mnuPromptSep", "-", "", false},
    {2, "mnuPromptIfChanged", "Only if document has changed", "", false},
    {1, "mnuThemes", "&Themes", "", false},
    {2, "mnuThemeDOS", "DOS", "", false},
    {2, "mnuThemeDOSEditor", "DOS Editor", "", false},
    {2, "mnuThemeStandard", "Standard", "", false},
    {2, "mnuThemeNightVision", "Nightvision", "", false},
    {1, "mnuSep11", "-", "", false},
    {1, "mnuClearBackup", "Clear &Backups", "", false},
    {1, "mnuClearMRU", "Clear &MRU", "", false},
    {0, "mnuHelp", "&Help", "", false},
    {1, "mnuContents", "&Contents", "F1", false},
    {1, "mnuSep12", "-", "", false},
    {1, "mnuAbout", "&About", "", false},
    {1, "mnuDeclaration", "C&redits", "", false},
    {1, "mnuFeedback", "&Feedback / Report Bug", "", false},
    {1, "mnuHomepage", "&Homepage", "", false},
    {1, "mnuSep13", "-", "", false},
    {1, "mnuNewVersion", "Check for &new version", "", false},
};

// Items that carry a check mark at some point.
const char* const kCheckable[] = {"mnuWordWrap", "mnuAutoSave", "mnuFTree", "mnuAutodetect", "mnuLNumber",
                                  "mnuPromptExit", "mnuPromptIfChanged", "mnuThemeDOS", "mnuThemeDOSEditor",
                                  "mnuThemeStandard", "mnuThemeNightVision"};

} // namespace

namespace MenuTable {

Menus Build(QMenuBar* bar)
{
    Menus result;
    // The last menu opened at each depth; a row at depth d is added to parents[d - 1], and a later
    // menu at depth d replaces the entry so that the rows after it attach to it.
    QMenu* parents[4] = {nullptr, nullptr, nullptr, nullptr};
    // The row count comes from the array's size, so the loop follows any rows added to the table.
    const int count = int(sizeof(kRows) / sizeof(kRows[0]));
    for (int i = 0; i < count; ++i) {
        const Row& row = kRows[i];
        const QString name = QString::fromLatin1(row.name);
        // A row opens a submenu only when the very next row is deeper, and the last row never
        // does. mnuSortSelection (1) followed by mnuSort (2) opens one; mnuSort followed by
        // mnuSortNumerical (2) does not.
        const bool opensSubmenu = i + 1 < count && kRows[i + 1].depth > row.depth;
        QAction* action = nullptr;
        // Depth 0 rows always become bar menus, even with no deeper row after them.
        if (row.depth == 0 || opensSubmenu) {
            // A submenu row is added to the menu one level up; for mnuAutoSave_Top that is Tools.
            QMenu* menu = row.depth == 0 ? bar->addMenu(QString::fromLatin1(row.caption))
                                         : parents[row.depth - 1]->addMenu(QString::fromLatin1(row.caption));
            menu->setObjectName(name);
            // Storing the menu at its own depth lets the next, deeper rows attach to it; deeper
            // entries left from an earlier submenu are overwritten before use, because each row is
            // at most one deeper than the last.
            parents[row.depth] = menu;
            result.menus.insert(name, menu);
            // The menu's own action is what the rest of the loop names, hides and stores, so a
            // submenu is also found among the actions.
            action = menu->menuAction();
        } else if (qstrcmp(row.caption, "-") == 0) {
            // The separator's action is kept as well, so it can be named and hidden like any item.
            action = parents[row.depth - 1]->addSeparator();
        } else {
            action = parents[row.depth - 1]->addAction(QString::fromLatin1(row.caption));
            // Bar menus and submenus skip this branch, so a shortcut on such a row would not be
            // set.
            if (*row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        }
        // For a menu row the menu and its action both carry the name, so lookups among menus and
        // among actions both find it.
        action->setObjectName(name);
        // Visibility applies to menus and separators alike; hidden rows are still built and
        // returned.
        action->setVisible(!row.hidden);
        // Reopen with Encoding marks the encoding the document is shown in.
        if (row.depth == 3 && !opensSubmenu && parents[1]->objectName() == QLatin1String("mnuReopenEncoding"))
            action->setCheckable(true);
        // An action is stored for every row, menu rows included, under its name.
        result.actions.insert(name, action);
    }
    // Runs after all rows exist, so each name listed in kCheckable must also be a name in kRows,
    // or the lookup finds no action to mark.
    for (const char* name : kCheckable)
        result.actions.value(QString::fromLatin1(name))->setCheckable(true);
    return result;
}

} // namespace MenuTable
