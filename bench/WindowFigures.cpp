// Figures taken from the start of a process: start-up on a small file against an empty Qt window,
// and files that hold one very long line (first window shown, open to idle, a key press).
#include "BenchSupport.h"
#include "Figures.h"
#include "Inputs.h"

#include "editor/EditorPane.h"
#include "ui/frmMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

using namespace BenchSupport;

namespace {

// One key typed into the middle of the document's first line, until the window is idle again.
double keyInMiddleMs(const QString& folder, const QString& file)
{
    // The editor is built in this process with a folder of its own, so settings from other figures
    // do not carry over.
    Editor editor(folder + QStringLiteral("/app-key-middle"), file);
    EditorPane& pane = *editor.form.rtfMain;
    // Half the text length puts the caret mid-document; for the 20 MB single line that is 10 MB
    // into the line.
    pane.SetSelStart(pane.TextLength() / 2);
    pane.editorWidget()->setFocus();
    // Layout and idle work from opening are finished before the clock starts, so only the key
    // press is timed.
    settle(editor.form);
    waitIdle();
    // The timing covers sending both events and the settle and idle wait after them, so the redraw
    // and any work the key triggers are counted.
    return timeMs([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(pane.editorWidget(), &press);
        QApplication::sendEvent(pane.editorWidget(), &release);
        settle(editor.form);
        waitIdle();
    });
}

// Each start-up row is set beside the empty window's open-to-idle time from the same run.
void startUpFigures(const QString& folder, const WindowRun& empty)
{
    struct Case
    {
        const char* name;
        const char* target;
        QString file;
    };
    const QList<Case> cases{
        {"start-up to idle, 35 KB file", "<= 0.14 s (SciTE 0.27 s)", folder + QStringLiteral("/text35k.txt")},
        {"start-up to idle, 1 MB file", "<= 0.14 s (SciTE 0.34 s)", folder + QStringLiteral("/text1m.txt")},
    };
    for (const Case& c : cases) {
        // Peak memory is read only for the 35 KB case, from the same window run as its start-up
        // time.
        const bool memory = c.file.endsWith(QLatin1String("35k.txt")) && wanted("peak memory, start-up");
        if (!wanted(c.name) && !memory)
            continue;
        const WindowRun run = windowRun(folder, c.file);
        row(c.name, run.idleMs, empty.idleMs, "ms", c.target);
        if (memory)
            row("peak memory, start-up on a 35 KB file", run.peakMb, empty.peakMb, "MB", "<= 36 MB (SciTE 87 MB)");
    }
}

void longLineFigures(const QString& folder, const WindowRun& empty, double shortKeyMs)
{
    struct Case
    {
        const char* shownName;
        const char* idleName;
        const char* keyName;
        const char* openTarget;
        const char* keyTarget;
        QString file;
    };
    const QList<Case> cases{
        {"one-line 5.7 MB minified file: first window shown", "one-line 5.7 MB minified file: open to idle",
         "one-line 5.7 MB minified file: one key press", "<= 1 s", "<= 0.3 s", folder + QStringLiteral("/minified.json")},
        {"single 20 MB line: first window shown", "single 20 MB line: open to idle", "single 20 MB line: one key press",
         "<= 2 s (SciTE 5.2 / 5.5 s)", "<= 1 s", folder + QStringLiteral("/line20.txt")},
    };
    for (const Case& c : cases) {
        // The first-window and open-to-idle times come from one window run, so both rows are
        // printed when either is wanted.
        if (wanted(c.shownName) || wanted(c.idleName)) {
            const WindowRun run = windowRun(folder, c.file);
            row(c.shownName, run.shownMs, empty.shownMs, "ms", c.openTarget);
            row(c.idleName, run.idleMs, empty.idleMs, "ms", c.openTarget);
        }
        // The key press is measured separately and set beside the key press on short lines.
        if (wanted(c.keyName))
            row(c.keyName, keyInMiddleMs(folder, c.file), shortKeyMs, "ms", c.keyTarget);
    }
}

// Returns on the first wanted name; an empty list gives false.
bool anyWanted(const QList<const char*>& names)
{
    for (const char* name : names)
        if (wanted(name))
            return true;
    return false;
}

} // namespace

namespace BenchSupport {

// Installed on the application, the filter sees the events of every object, including main windows
// made later.
FirstFrame::FirstFrame() { qApp->installEventFilter(this); }

// Returning false lets every event go on as usual; the filter only watches.
bool FirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The start of the window's first paint: a window painted while a big file is still loading
    // does not return to the event loop before the load ends.
    if (!m_queued && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
        // Set once, so only the first paint of a main window is recorded and later paints leave
        // the time alone.
        m_queued = true;
        m_shownAt = QDateTime::currentMSecsSinceEpoch();
    }
    return false;
}

// Each run is a fresh child process in window mode; it prints shown ms, idle ms and peak
// kilobytes, read back here in that order, and the kilobytes become MB.
WindowRun windowRun(const QString& folder, const QString& file, int runs)
{
    QList<double> shown, idle, peak;
    for (int i = 0; i < runs; ++i) {
        // The time is taken before the child is started, so the figures include process start-up.
        const QString started = QString::number(QDateTime::currentMSecsSinceEpoch());
        const QList<double> result =
            child({QStringLiteral("--window"), folder + QStringLiteral("/app-window"), file, started});
        shown << result.value(0);
        idle << result.value(1);
        peak << result.value(2) / 1024.0;
    }
    // Each median is taken on its own, so the three figures may come from different runs.
    return {median(shown), median(idle), median(peak)};
}

} // namespace BenchSupport

namespace Figures {

void WindowFigures(const QString& folder)
{
    const bool startUp = anyWanted(
        {"start-up to idle, 35 KB file", "start-up to idle, 1 MB file", "peak memory, start-up on a 35 KB file"});
    const bool longLines = anyWanted({"one-line 5.7 MB minified file: first window shown",
                                      "one-line 5.7 MB minified file: open to idle",
                                      "one-line 5.7 MB minified file: one key press", "single 20 MB line: first window shown",
                                      "single 20 MB line: open to idle", "single 20 MB line: one key press"});
    // Nothing is written or run unless one of these figures is wanted.
    if (!startUp && !longLines)
        return;
    BenchInputs::WriteText(folder + QStringLiteral("/text35k.txt"), 35 * 1024);
    BenchInputs::WriteText(folder + QStringLiteral("/text1m.txt"), MB);
    BenchInputs::WriteMinified(folder + QStringLiteral("/minified.json"), qint64(5.7 * MB));
    // The floor of any Qt program: an empty main window, from the process start to idle.
    const WindowRun empty = windowRun(folder, QString());
    if (startUp)
        startUpFigures(folder, empty);
    if (longLines) {
        // A key press where lines are short: the floor of a key press.
        const double shortKey = keyInMiddleMs(folder, folder + QStringLiteral("/lines1k.txt"));
        longLineFigures(folder, empty, shortKey);
    }
}

int ChildWindow(const QString& appFolder, const QString& file, qint64 startedMs)
{
    // The filter exists before any window, so the first paint cannot be missed.
    FirstFrame frame;
    QMainWindow empty;
    // The editor is built only when a file is given; the empty window is used otherwise, and both
    // live until the return.
    std::unique_ptr<Editor> editor;
    if (file.isEmpty()) {
        empty.resize(640, 480);
        empty.show();
    } else {
        editor = std::make_unique<Editor>(appFolder, file);
    }
    // WaitForMoreEvents blocks until events arrive, so the loop does not spin while waiting for
    // the first paint.
    while (!frame.seen())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitIdle();
    const qint64 idleAt = QDateTime::currentMSecsSinceEpoch();
    // Both times are relative to the start time the parent passed in.
    std::printf("%lld %lld %ld\n", frame.shownAt() - startedMs, idleAt - startedMs, peakKilobytes());
    return 0;
}

} // namespace Figures
