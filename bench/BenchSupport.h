#pragma once

#include "ui/frmMain.h"

#include <QList>
#include <QString>
#include <functional>

// What every benchmark figure uses: timing, baselines, the result rows and a started editor.
namespace BenchSupport {

constexpr qint64 MB = 1024 * 1024;

// Only figures whose name contains the filter run (all when it is empty).
void SetFilter(const QString& only);
bool wanted(const char* name);

double median(QList<double> values);
// The median of several runs of a piece of work, in milliseconds.
double timeMs(const std::function<void()>& work, int runs = 3);
// The median time of a shell command, in milliseconds.
double commandMs(const QString& command, int runs = 3);
// Reading a file and counting its line ends: the least any editor must do to open it.
double readAndCountMs(const QString& path);
// Prints one row: value, baseline, ratio and target.
void row(const char* name, double value, double baseline, const char* unit, const char* target);
// Runs the benchmark program again in a child mode and returns the numbers it prints.
QList<double> child(const QStringList& arguments);

// CPU time this process has used, and its peak resident memory.
long cpuMicroseconds();
long peakKilobytes();
// Runs the event loop until it has nothing left to do and would wait for the next event.
void waitIdle();

// A started main window on a document, in its own application folder.
struct Editor
{
    Editor(const QString& appFolder, const QString& file);
    frmMain form;
};

// Lets the window handle everything pending and paint the editor and the gutter.
void settle(frmMain& form);

// Notes the moment the first frame of a main window is painted: the start of the one pass over all
// its widgets that paints it.
class FirstFrame : public QObject
{
public:
    FirstFrame();
    bool seen() const { return m_shownAt > 0; }
    qint64 shownAt() const { return m_shownAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_queued = false;
    qint64 m_shownAt = 0;
};

// The medians of a child that opens a file (or, with an empty path, shows an empty Qt window):
// first window shown and open to idle in milliseconds from the process start, and peak memory in
// megabytes.
struct WindowRun
{
    double shownMs = 0;
    double idleMs = 0;
    double peakMb = 0;
};
WindowRun windowRun(const QString& folder, const QString& file, int runs = 3);

// When this process had its QApplication (ms since the epoch): the end of the toolkit's start-up.
extern qint64 g_appReadyAtMs;

} // namespace BenchSupport
