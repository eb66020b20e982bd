/*
 * Times three editing commands on large generated documents against shell tools doing the same
 * job, one row each. Each figure starts its own editor in a separate application folder and takes
 * the loaded text as a snapshot. It then times the command through timeOnFreshText, which restores
 * that snapshot before every run, and sed or sort on the same file is the baseline.
 */
#include "BenchSupport.h"
#include "Figures.h"
#include "Inputs.h"

#include "editing/EditTools.h"
#include "editor/EditorPane.h"
#include "search/frmFind.h"
#include "search/modFind.h"
#include "settings/ShowMessage.h"

#include <QElapsedTimer>
#include <QLineEdit>

using namespace BenchSupport;

namespace {

// Runs a command on the editor's text several times from the same start, in milliseconds.
double timeOnFreshText(Editor& editor, const QByteArray& original, const std::function<void()>& prepare,
                       const std::function<void()>& work)
{
    // Each of the three runs restores the snapshot first, so a command such as Replace All finds
    // its matches again instead of working on its own earlier output. Prepare runs outside the
    // timer, while the settle after the work is counted, so painting the result is part of the
    // figure.
    QList<double> times;
    for (int i = 0; i < 3; ++i) {
        editor.form.rtfMain->SetTextBytes(original);
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        settle(editor.form);
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

void replaceAllFigure(const QString& folder)
{
    const char* name = "Replace All, 100,000 matches in 10 MB";
    if (!wanted(name))
        return;
    const QString file = BenchInputs::WriteWithMatches(folder + QStringLiteral("/matches10.txt"), 10 * MB, 100000);
    Editor editor(folder + QStringLiteral("/app-replace"), file);
    // Answers every message box with OK, so a message shown during Replace All cannot block the
    // timed run; the responder is cleared once timing is done.
    modMain::SetMessageResponder([](const modMain::MessageRequest&) { return short(modMain::vbOK); });
    modFind::ShowFindReplace(editor.form, editor.form.document());
    frmFind& dialog = *modFind::FindForm(editor.form);
    dialog.Text1->setText(QStringLiteral("needle"));
    dialog.Text2->setText(QStringLiteral("pin"));
    const QByteArray original = editor.form.rtfMain->TextBytes();
    const double ms = timeOnFreshText(
        editor, original, [&] { modFind::Find(dialog); }, [&] { modFind::ReplaceAll(dialog); });
    modMain::SetMessageResponder({});
    const double sed = commandMs(QStringLiteral("sed 's/needle/pin/g' '%1' > '%2/sed.out'").arg(file, folder));
    row(name, ms, sed, "ms", "<= 3x");
}

void sortFigure(const QString& folder)
{
    const char* name = "Sort Selection, 1,000,000 lines";
    if (!wanted(name))
        return;
    const QString file = folder + QStringLiteral("/lines1m.txt");
    Editor editor(folder + QStringLiteral("/app-sort"), file);
    const QByteArray original = editor.form.rtfMain->TextBytes();
    EditorPane& pane = *editor.form.rtfMain;
    const double ms = timeOnFreshText(
        editor, original,
        [&] {
            // Selecting from 0 for the whole text length makes the sort cover all 1,000,000 lines.
            pane.SetSelStart(0);
            pane.SetSelLength(pane.TextLength());
        },
        [&] { modMain::SortAlphabetical(*editor.form.rtfMain); });
    // LC_ALL=C with -f compares bytes with case folded, matching the mix of "line" and "Line" that
    // WriteShortLines produces.
    const double sort = commandMs(QStringLiteral("LC_ALL=C sort -f '%1' > '%2/sort.out'").arg(file, folder));
    row(name, ms, sort, "ms", "<= 2x");
}

void convertFigure(const QString& folder)
{
    const char* name = "convert a 50 MB CR LF document to LF";
    if (!wanted(name))
        return;
    const QString file = BenchInputs::WriteText(folder + QStringLiteral("/crlf50.txt"), 50 * MB, "\r\n");
    Editor editor(folder + QStringLiteral("/app-convert"), file);
    const QByteArray original = editor.form.rtfMain->TextBytes();
    const double ms = timeOnFreshText(
        editor, original, [] {}, [&] { modMain::ConvertFile(editor.form.document(), QByteArrayLiteral("\n"), editor.form.menus()); });
    const double sed = commandMs(QStringLiteral("sed 's/\\r$//' '%1' > '%2/lf.out'").arg(file, folder));
    row(name, ms, sed, "ms", "as it is: ~2.5x, undo kept");
}

} // namespace

namespace Figures {

void EditingFigures(const QString& folder)
{
    replaceAllFigure(folder);
    sortFigure(folder);
    convertFigure(folder);
}

} // namespace Figures
