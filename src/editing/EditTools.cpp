/*
 * Connects the Edit and Tools text transforms to the editor pane. Sorting replaces the selection
 * only when the order changes. Line-end conversion rewrites the document and sets which Convert
 * menu items are enabled. Time/Date reads g_clock, which SetClock replaces.
 */
#include "editing/EditTools.h"

#include "documents/Document.h"
#include "editing/TextTransforms.h"
#include "editor/EditorPane.h"
#include "ui/MenuTable.h"

#include <QAction>

namespace {

std::function<QDateTime()> g_clock;

const char* const kConvertItems[] = {"mnuConvertFileLinux", "mnuConvertFileMAC", "mnuConvertFileWindows"};

void sortSelection(EditorPane& editor, TextTransforms::SortOrder order)
{
    const QByteArray selected = editor.SelTextBytes();
    if (selected.isEmpty())
        return;
    const QByteArray sorted = TextTransforms::SortLines(selected, order);
    // Lines already in order: no edit, so the document does not count as changed.
    if (sorted == selected) {
        // With nothing to edit, the selection start moves to its end instead; for example, start
        // 10 and length 5 give 15.
        editor.SetSelStart(editor.SelStart() + editor.SelLength());
        return;
    }
    editor.SetSelTextBytes(sorted);
}

} // namespace

namespace modMain {

void SortAlphabetical(EditorPane& editor) { sortSelection(editor, TextTransforms::SortOrder::Alphabetical); }

void SortNumerical(EditorPane& editor) { sortSelection(editor, TextTransforms::SortOrder::Numerical); }

void ConvertFile(Document& document, const QByteArray& lineEnd, const MenuTable::Menus& menus)
{
    // Only a text with some other line end is edited, so one already converted stays unmodified.
    if (const std::optional<QByteArray> converted =
            TextTransforms::ConvertedLineEnds(document.Pane().TextView(), lineEnd))
        document.ReplaceText(*converted);
    // This is an index into kConvertItems: "\n" gives 0, "\r" gives 1, and anything else gives 2.
    // That item is disabled and the other two are enabled.
    const int reached = lineEnd == "\n" ? 0 : lineEnd == "\r" ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        menus.item(QString::fromLatin1(kConvertItems[i]))->setEnabled(i != reached);
}

void InsertTimeDate(EditorPane& editor, TimeDate::Form kind)
{
    // An empty g_clock falls back to the system's current local time.
    const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
    editor.SetSelText(TimeDate::Text(kind, now));
}

void SetClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

} // namespace modMain
