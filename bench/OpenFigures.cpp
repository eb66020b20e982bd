// Big files opened in a fresh process, from its start to the window painted and idle, with where
// the time went: the figures that decide how long a person waits for a big file.
#include "BenchSupport.h"
#include "Figures.h"

#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

using namespace BenchSupport;

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

} // namespace

namespace Figures {

void OpenFigures(const QString& folder)
{
    struct Case
    {
        const char* name;
        const char* target;
        const char* memoryName;
        const char* memoryTarget;
        QString file;
    };
    const QList<Case> cases{
        {"open to idle, 10 MB of 60-100-character lines", "<= 0.3x SciTE's 0.23 s (69 ms)", nullptr, nullptr,
         folder + QStringLiteral("/text10.txt")},
        {"open to idle, 1,000,000 short lines", "<= 0.3x SciTE's 0.24 s (72 ms)", nullptr, nullptr,
         folder + QStringLiteral("/lines1m.txt")},
        {"open to idle, 50 MB", "<= 0.3x SciTE's 0.34 s (102 ms)", "peak memory after opening 50 MB",
         "<= SciTE's 186 MB", folder + QStringLiteral("/text50.txt")},
        {"open to idle, 100 MB", "<= 0.3x SciTE's 0.51 s (153 ms)", "peak memory after opening 100 MB",
         "<= SciTE's 285 MB", folder + QStringLiteral("/text100.txt")},
    };
    for (const Case& c : cases) {
        const bool memory = c.memoryName && wanted(c.memoryName);
        if (!wanted(c.name) && !memory)
            continue;
        const WindowRun run = windowRun(folder, c.file);
        if (wanted(c.name)) {
            // The baseline: reading the file and counting its lines, the least any editor must do.
            row(c.name, run.idleMs, readAndCountMs(c.file), "ms", c.target);
            const QString started = QString::number(QDateTime::currentMSecsSinceEpoch());
            const QList<double> p =
                child({QStringLiteral("--phases"), folder + QStringLiteral("/app-phases"), c.file, started});
            std::printf("    where it went (ms): toolkit start-up %.0f; window, settings and first paint %.0f; "
                        "reading the file %.0f; into the editing component %.0f; encoding check %.0f; on to idle "
                        "%.0f (first window shown at %.0f); %.0f page faults\n",
                        p.value(0), p.value(1), p.value(2), p.value(3), p.value(4), p.value(5), p.value(6), p.value(7));
            std::fflush(stdout);
        }
        if (memory) {
            const double sizeMb = QFileInfo(c.file).size() / double(MB);
            row(c.memoryName, run.peakMb, 2 * sizeMb + 80, "MB", c.memoryTarget);
        }
    }
}

int ChildPhases(const QString& appFolder, const QString& file, qint64 startedMs)
{
    FirstFrame frame;
    const qint64 ready = g_appReadyAtMs;
    auto editor = std::make_unique<Editor>(appFolder, file);
    const qint64 built = QDateTime::currentMSecsSinceEpoch();
    while (!frame.seen())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitIdle();
    const qint64 idle = QDateTime::currentMSecsSinceEpoch();
    const long faults = minorFaults();

    // The load's parts as the pane timed them, and the encoding check over what it holds (a pass
    // over the text that changes nothing, timed again here).
    const EditorPane::LoadTimes times = editor->form.rtfMain->LastLoadTimes();
    const double read = times.readingNs / 1e6;
    const double load = read + times.insertingNs / 1e6;
    QElapsedTimer clock;
    clock.start();
    TextEncoding::Detect(editor->form.rtfMain->TextView());
    const double detect = clock.nsecsElapsed() / 1e6;

    const double window = qMax(0.0, double(built - ready) - load - detect);
    std::printf("%lld %.1f %.1f %.1f %.1f %lld %lld %ld\n", ready - startedMs, window, read, qMax(0.0, load - read),
                detect, idle - built, frame.shownAt() - startedMs, faults);
    return 0;
}

} // namespace Figures
