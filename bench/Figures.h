#pragma once

#include <QString>

// The benchmark's figures. Each prints one row: the value, its baseline, the ratio and the target.
namespace Figures {

// Runs every figure whose name contains `only` (all when empty), with inputs in `folder`.
void RunAll(const QString& folder, const QString& only);

// Replace All, sorting and line-end conversion against sed and sort.
void EditingFigures(const QString& folder);

// Start-up against an empty Qt window, and files of one very long line, timed from the process start.
void WindowFigures(const QString& folder);

// Child process: opens a file in a fresh editor (an empty path: shows an empty Qt window) and prints
// "first-window-ms idle-ms peak-kilobytes", the times counted from startedMs (ms since the epoch).
int ChildWindow(const QString& appFolder, const QString& file, qint64 startedMs);
// Big files opened from the process start to idle, each with where its time went.
void OpenFigures(const QString& folder);
// Load throughput in MB/s beside cat, and the first window of a 950 MB file.
void ThroughputFigures(const QString& folder);
// Child process: opens a file into a started window as File > Open does and prints the ms it took.
int ChildLoad(const QString& appFolder, const QString& file);
// Open to idle and peak memory beside SciTE's, both started on the same files on one X display.
void SideBySideFigures(const QString& folder);
// The cost of detecting the encoding of a 100 MB file.
void DetectionFigures(const QString& folder);

// Child process: opens a file in a fresh editor as ChildWindow does and prints where the time went,
// in milliseconds: the toolkit's start-up, the window and settings, reading the file, putting it
// into the editing component, the encoding check, the first paint and on to idle; then the page
// faults of the whole run.
int ChildPhases(const QString& appFolder, const QString& file, qint64 startedMs);
// Child process: opens a file, idles for some seconds with the caret blinking, prints CPU seconds.
int ChildIdle(const QString& appFolder, const QString& file, int seconds);

} // namespace Figures
