#include "editing/EditTools.h"

#include "editing/TextTransforms.h"
#include "editing/modPasteHTML.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>

namespace {

std::function<QDateTime()> g_clock;

const char* const kConvertItems[] = {"mnuConvertFileLinux", "mnuConvertFileMAC", "mnuConvertFileWindows"};

void sortSelection(frmMain& form, TextTransforms::SortOrder order)
{
    EditorPane& editor = *form.rtfMain;
    const QByteArray selected = editor.SelTextBytes();
    if (selected.isEmpty())
        return;
    const QByteArray sorted = TextTransforms::SortLines(selected, order);
    // Lines already in order: no edit, so the document does not count as changed.
    if (sorted == selected) {
        editor.SetSelStart(editor.SelStart() + editor.SelLength());
        return;
    }
    editor.SetSelTextBytes(sorted);
}

void connectItem(frmMain& form, const char* name, std::function<void()> handler)
{
    QObject::connect(form.menuItem(QString::fromLatin1(name)), &QAction::triggered, &form,
                     [handler = std::move(handler)] { handler(); });
}

} // namespace

namespace modMain {

void SortAlphabetical(frmMain& form) { sortSelection(form, TextTransforms::SortOrder::Alphabetical); }

void SortNumerical(frmMain& form) { sortSelection(form, TextTransforms::SortOrder::Numerical); }

void ConvertFile(frmMain& form, const QByteArray& lineEnd)
{
    EditorPane& editor = *form.rtfMain;
    // Only a text with some other line end is edited, so one already converted stays unmodified.
    if (const std::optional<QByteArray> converted = TextTransforms::ConvertedLineEnds(editor.TextView(), lineEnd))
        editor.ReplaceTextBytes(*converted);
    const int reached = lineEnd == "\n" ? 0 : lineEnd == "\r" ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        form.menuItem(QString::fromLatin1(kConvertItems[i]))->setEnabled(i != reached);
}

void InsertTimeDate(frmMain& form, TimeDate::Form kind)
{
    const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
    form.rtfMain->SetSelText(TimeDate::Text(kind, now));
}

void SetClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

void InstallEditTools(frmMain& form)
{
    if (form.property("pyxEditToolsInstalled").toBool())
        return;
    form.setProperty("pyxEditToolsInstalled", true);
    frmMain* f = &form;
    connectItem(form, "mnuSort", [f] { SortAlphabetical(*f); });
    connectItem(form, "mnuSortNumerical", [f] { SortNumerical(*f); });
    connectItem(form, "mnuConvertFileLinux", [f] { ConvertFile(*f, "\n"); });
    connectItem(form, "mnuConvertFileMAC", [f] { ConvertFile(*f, "\r"); });
    connectItem(form, "mnuConvertFileWindows", [f] { ConvertFile(*f, "\r\n"); });
    connectItem(form, "mnuTDDefault", [f] { InsertTimeDate(*f, TimeDate::Form::Default); });
    connectItem(form, "mnuTDLongDate", [f] { InsertTimeDate(*f, TimeDate::Form::LongDate); });
    connectItem(form, "mnuTDShortDate", [f] { InsertTimeDate(*f, TimeDate::Form::ShortDate); });
    connectItem(form, "mnuTDLongTime", [f] { InsertTimeDate(*f, TimeDate::Form::LongTime); });
    connectItem(form, "mnuTDShortTime", [f] { InsertTimeDate(*f, TimeDate::Form::ShortTime); });
    connectItem(form, "mnuPasteHTML", [f] { modPasteHTML::PasteHTML(*f); });
}

} // namespace modMain
