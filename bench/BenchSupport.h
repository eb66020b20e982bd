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

} // namespace BenchSupport
