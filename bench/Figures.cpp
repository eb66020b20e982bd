/*
 * Sequences the whole benchmark and holds the figures measured inside this process. RunAll sets
 * the name filter, writes the shared inputs and syncs them, then calls the figures in a fixed
 * order, including those declared in Figures.h. Each figure here starts an Editor on one of those
 * inputs, times one action with timeMs and settle, and prints a row against a baseline. The idle
 * figures instead run this program again through child, where ChildIdle measures CPU time and
 * prints it.
 */
#include "BenchSupport.h"
#include "Figures.h"

#include "Inputs.h"

#include "app/Startup.h"
#include "documents/Document.h"
#include "documents/FileCommands.h"
#include "documents/FileTree.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"
#include "ui/frmMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

using namespace BenchSupport;

void keyPressFigure(const QString& folder)
{
    if (!wanted("key press at the end of 1,000,000 lines"))
        return;
    // Opens the million-line file with the caret at its very end and focus on the editing widget,
    // so each synthetic key press appends one character there.
    Editor editor(folder + QStringLiteral("/app-key"), folder + QStringLiteral("/lines1m.txt"));
    EditorPane& pane = *editor.form.rtfMain;
    pane.SetSelStart(pane.TextLength());
    pane.editorWidget()->setFocus();
    settle(editor.form);
    const double ms = timeMs(
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            // sendEvent delivers press and release synchronously; settle then handles what they
            // posted and repaints, so each of the 21 timed runs covers typing and drawing one
            // character.
            QApplication::sendEvent(pane.editorWidget(), &press);
            QApplication::sendEvent(pane.editorWidget(), &release);
            settle(editor.form);
        },
        21);
    // Every key press above was journaled, as typing is.
    row("key press at the end of 1,000,000 lines", ms, 0, "ms", "<= 2 ms");
}

// What the journal of unsaved edits writes per typed character, in a document of 100 MB: the
// size of the edit, whatever the size of the document.
void journalFigure(const QString& folder)
{
    if (!wanted("journal bytes per typed character"))
        return;
    Editor editor(folder + QStringLiteral("/app-journal"), folder + QStringLiteral("/text100.txt"));
    EditorPane& pane = *editor.form.rtfMain;
    // Typing happens in the middle of the 100 MB text; with 500 presses, a 15,000-byte journal
    // would print 30 bytes per character.
    pane.SetSelStart(pane.TextLength() / 2);
    pane.editorWidget()->setFocus();
    settle(editor.form);
    constexpr int kKeys = 500;
    for (int i = 0; i < kKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(pane.editorWidget(), &press);
        QApplication::processEvents();
    }
    // Flushing first makes the file size on disk include every pending edit; the journal is ended
    // only after its size was read.
    editor.form.document().FlushJournal();
    const double bytes = double(QFileInfo(editor.form.document().JournalPath()).size());
    row("journal bytes per typed character", bytes / kKeys, 0, "bytes", "<= a few dozen");
    editor.form.document().EndJournal();
}

void gutterFigure(const QString& folder)
{
    if (!wanted("gutter tick"))
        return;
    const auto tick = [](const QString& app, const QString& file) {
        Editor editor(app, file);
        // Triggers the mnuLNumber menu item and parks the caret mid-text before the 51 timed
        // repaints of the gutter widget.
        editor.form.menuItem(QStringLiteral("mnuLNumber"))->trigger();
        editor.form.rtfMain->SetSelStart(editor.form.rtfMain->TextLength() / 2);
        settle(editor.form);
        return timeMs(
            [&] {
                editor.form.picLines->update();
                editor.form.picLines->repaint();
            },
            51);
    };
    const double small = tick(folder + QStringLiteral("/app-g1"), folder + QStringLiteral("/lines1k.txt"));
    const double large = tick(folder + QStringLiteral("/app-g2"), folder + QStringLiteral("/lines1m.txt"));
    // The 1,000-line document is the baseline, so the ratio is large over small: 3.6 ms against
    // 3.0 ms prints 1.20x.
    row("gutter tick, 1,000,000 lines vs 1,000 lines", large, small, "ms", "<= 1.2x");
}

void idleFigures(const QString& folder)
{
    struct Case
    {
        const char* name;
        const char* target;
        QString file;
    };
    const QList<Case> cases{
        {"CPU in 10 s idle, 50 MB document", "<= 0.020 s (SciTE 0.035 s)", folder + QStringLiteral("/text50.txt")},
        {"CPU in 10 s idle, single 20 MB line", "<= 0.2 s (SciTE 1.6 s)", folder + QStringLiteral("/line20.txt")},
    };
    // Each measurement is a child process running --idle for 10 seconds on the file; value(0)
    // yields 0 when the child printed no number.
    const auto idleSeconds = [&folder](const QString& file) {
        return child({QStringLiteral("--idle"), folder + QStringLiteral("/app-idle"), file, QStringLiteral("10")})
            .value(0);
    };
    // -1 marks the floor as not yet measured, so its extra child run happens once and only when at
    // least one case is wanted.
    double small = -1;
    for (const Case& c : cases) {
        if (!wanted(c.name))
            continue;
        // The floor: the same ten seconds with a document of a thousand short lines.
        if (small < 0)
            small = idleSeconds(folder + QStringLiteral("/lines1k.txt"));
        row(c.name, idleSeconds(c.file), small, "s", c.target);
    }
}

void saveAndSwitchFigures(const QString& folder)
{
    const QString a = folder + QStringLiteral("/text50.txt");
    if (wanted("save of a 50 MB document")) {
        Editor editor(folder + QStringLiteral("/app-save"), a);
        const double save = timeMs([&] { modMain::Save(editor.form); });
        // Like with like: a save is on the disk when it returns, so the copy is synced too.
        const double cp =
            commandMs(QStringLiteral("cp '%1' '%2/copy.txt' && sync '%2/copy.txt'").arg(a, folder));
        row("save of a 50 MB document", save, cp, "ms", "<= 1.5x cp and sync");
    }
    if (wanted("switch between two 50 MB documents")) {
        const QString b = folder + QStringLiteral("/text50b.txt");
        QFile::copy(a, b);
        Editor editor(folder + QStringLiteral("/app-switch"), a);
        // The baseline is loading the second file into the pane; the first file is loaded again
        // afterwards so the switches start from a.
        const double open = timeMs([&] { editor.form.rtfMain->LoadFile(b); });
        editor.form.rtfMain->LoadFile(a);
        modMain::AddFileToTree(*editor.form.tvFiles, QStringLiteral("b"), b);
        QTreeWidgetItem* nodeA = modMain::TreeNode(*editor.form.tvFiles, a);
        QTreeWidgetItem* nodeB = modMain::TreeNode(*editor.form.tvFiles, b);
        // toB alternates the target, so the four timed switches go to b, a, b, a; median then
        // takes index 2 of the four sorted times, the slower middle one.
        bool toB = true;
        const double change = timeMs(
            [&] {
                modMain::SwitchToNode(editor.form, toB ? nodeB : nodeA);
                settle(editor.form);
                toB = !toB;
            },
            4);
        row("switch between two 50 MB documents", change, open, "ms", "<= 2.5x");
    }
}

} // namespace

namespace Figures {

void RunAll(const QString& folder, const QString& only)
{
    SetFilter(only);
    std::fprintf(stderr, "generating inputs...\n");
    BenchInputs::WriteText(folder + QStringLiteral("/text10.txt"), 10 * MB);
    BenchInputs::WriteText(folder + QStringLiteral("/text50.txt"), 50 * MB);
    BenchInputs::WriteText(folder + QStringLiteral("/text100.txt"), 100 * MB);
    BenchInputs::WriteSingleLine(folder + QStringLiteral("/line20.txt"), 20 * MB);
    BenchInputs::WriteShortLines(folder + QStringLiteral("/lines1m.txt"), 1000000);
    BenchInputs::WriteShortLines(folder + QStringLiteral("/lines1k.txt"), 1000);
    // On disk before anything is timed: their write-back would otherwise run during the first figures.
    ::sync();
    OpenFigures(folder);
    ThroughputFigures(folder);
    DetectionFigures(folder);
    keyPressFigure(folder);
    journalFigure(folder);
    gutterFigure(folder);
    WindowFigures(folder);
    idleFigures(folder);
    saveAndSwitchFigures(folder);
    EditingFigures(folder);
    SideBySideFigures(folder);
}

int ChildIdle(const QString& appFolder, const QString& file, int seconds)
{
    Editor editor(appFolder, file);
    editor.form.activateWindow();
    editor.form.rtfMain->editorWidget()->setFocus();
    settle(editor.form);
    // Let start-up work finish before the idle window is measured.
    QTimer::singleShot(1000, [] { QApplication::exit(); });
    QApplication::exec();
    // CPU time is sampled only after the one-second warm-up loop returned, so the figure covers
    // just the idle seconds; exec can run again because exit ends only the running loop.
    const long before = cpuMicroseconds();
    QTimer::singleShot(seconds * 1000, [] { QApplication::exit(); });
    QApplication::exec();
    // This single number with three decimals is what child() in the parent parses as the CPU
    // seconds.
    std::printf("%.3f\n", (cpuMicroseconds() - before) / 1e6);
    return 0;
}

} // namespace Figures
