#include "search/modFind.h"

#include "documents/Document.h"
#include "editor/EditorPane.h"
#include "search/frmFind.h"
#include "search/LabelButton.h"
#include "search/TextMatcher.h"
#include "settings/ShowMessage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

int optionsOf(const frmFind& dialog)
{
    return modFind::SearchOptions(dialog.Check1->isChecked(), dialog.Check2->isChecked());
}

// Searches the editor's text from a character position and selects the match. Returns its
// start, or -1 with the selection left as it was.
int findAndSelect(EditorPane& pane, const QString& searchText, int from, int options)
{
    const TextMatcher matcher(pane.TextView(), searchText, options);
    const int found = matcher.find(from);
    if (found >= 0) {
        pane.SetSelStart(found);
        pane.SetSelLength(matcher.needleLength());
    }
    return found;
}

void setReplaceEnabled(frmFind& dialog, bool enabled)
{
    dialog.lblReplace->setEnabled(enabled);
    dialog.lblReplaceAll->setEnabled(enabled);
}

void reportNotFound(const QString& searchText)
{
    modMain::ShowMessage(searchText + QStringLiteral(" not found in current document."),
                         modMain::vbInformation, QStringLiteral("Search text not found"), QString(), 0, true);
}

// Backs up, then lets pending events run once (a key already typed reaches the editor before the
// replacing). False when the dialog was closed meanwhile.
bool backUpAndYield(frmFind& dialog)
{
    const QPointer<frmFind> alive(&dialog);
    modFind::BackItUp(dialog);
    QCoreApplication::processEvents();
    return !alive.isNull() && modFind::FindForm(dialog.owner()) == alive;
}

// Find and Find Next differ only in where the search starts and in what Find does besides: a
// match enables Replace and Replace All, no match sends the caret to the top.
void findFrom(frmFind& dialog, int from, bool isFind)
{
    EditorPane& pane = dialog.document().Pane();
    const QString searchText = dialog.Text1->text();
    dialog.FoundPos = findAndSelect(pane, searchText, from, optionsOf(dialog));
    pane.SetSelLength(modFind::TrimmedLength(searchText));
    if (dialog.FoundPos < 0) {
        if (isFind)
            pane.SetSelStart(0);
        reportNotFound(searchText);
        setReplaceEnabled(dialog, false);
    } else if (isFind) {
        setReplaceEnabled(dialog, true);
    }
}

} // namespace

namespace modFind {

int SearchOptions(bool matchCase, bool wholeWord)
{
    return (matchCase ? TextMatcher::MatchCase : 0) + (wholeWord ? TextMatcher::WholeWord : 0);
}

int TrimmedLength(const QString& searchText)
{
    int first = 0;
    int last = int(searchText.size());
    while (first < last && searchText.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && searchText.at(last - 1) == QLatin1Char(' '))
        --last;
    return int(searchText.mid(first, last - first).toUcs4().size());
}

void Find(frmFind& dialog)
{
    findFrom(dialog, 0, true);
}

void FindNext(frmFind& dialog)
{
    findFrom(dialog, dialog.FoundPos + 1, false);
}

void Replace(frmFind& dialog)
{
    const QString searchText = dialog.Text1->text();
    if (searchText.isEmpty())
        return;
    if (!backUpAndYield(dialog))
        return;
    EditorPane& pane = dialog.document().Pane();
    pane.SetSelText(dialog.Text2->text());
    // The next search starts after the inserted text, so repeated clicks move on through the
    // document and never find a match inside the replacement.
    dialog.FoundPos = findAndSelect(pane, searchText, pane.SelStart(), optionsOf(dialog));
    if (dialog.FoundPos < 0)
        setReplaceEnabled(dialog, false);
    dialog.Text1->setFocus();
}

void ReplaceAll(frmFind& dialog)
{
    const QString searchText = dialog.Text1->text();
    if (searchText.isEmpty())
        return;
    if (!backUpAndYield(dialog))
        return;
    EditorPane& pane = dialog.document().Pane();
    const QString replacement = dialog.Text2->text();
    // The selection and every later match, each search starting after the text just inserted,
    // are worked out first and then replaced in one edit of the editor.
    const TextMatcher matcher(pane.TextView(), searchText, optionsOf(dialog));
    const QList<TextMatcher::Range> ranges =
        matcher.replaceAllRanges({pane.SelStart(), pane.SelLength()}, replacement);
    pane.ReplaceRanges(ranges, replacement);
    dialog.FoundPos = -1;
    setReplaceEnabled(dialog, false);
    modMain::ShowMessage(QString::number(ranges.size()) + QStringLiteral(" item(s) replaced."),
                         modMain::vbInformation, QStringLiteral("Done"), QString(), 0, true);
    dialog.Text1->setFocus();
}

} // namespace modFind
