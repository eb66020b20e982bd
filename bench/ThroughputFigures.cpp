// How fast text comes into the editor, in MB/s beside a copy of the same file with cat (the read
// floor), for plain ASCII, a file with one byte that is not UTF-8, Cyrillic UTF-8 and a file of
// 950 MB; and how soon the window of a 950 MB file given on the command line is on screen.
#include "BenchSupport.h"
#include "Figures.h"
#include "Inputs.h"

#include "documents/DocumentIO.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace BenchSupport;

namespace {

double megabytes(const QString& path) { return QFileInfo(path).size() / double(MB); }

} // namespace

namespace Figures {

void ThroughputFigures(const QString& folder)
{
    struct Case
    {
        const char* name;
        QString (*file)(const QString&);
        int runs;
    };
    const Case cases[] = {
        {"load throughput, 100 MB of ASCII", [](const QString& f) { return f + QStringLiteral("/text100.txt"); }, 3},
        {"load throughput, 50 MB of ASCII", [](const QString& f) { return f + QStringLiteral("/text50.txt"); }, 3},
        {"load throughput, 50 MB with one stray byte", BenchInputs::StrayByteFile, 3},
        {"load throughput, 10 MB of ASCII", [](const QString& f) { return f + QStringLiteral("/text10.txt"); }, 3},
        {"load throughput, 10 MB of Cyrillic UTF-8", BenchInputs::CyrillicFile, 3},
        {"load throughput, 950 MB", BenchInputs::BigFile, 1},
    };
    for (const Case& c : cases) {
        if (!wanted(c.name))
            continue;
        const QString file = c.file(folder);
        QList<double> times;
        for (int i = 0; i < c.runs; ++i)
            times << child({QStringLiteral("--load"), folder + QStringLiteral("/app-load"), file}).value(0);
        const double cat = commandMs(QStringLiteral("cat '%1' > /dev/null").arg(file), c.runs);
        row(c.name, megabytes(file) * 1000 / qMax(0.1, median(times)), megabytes(file) * 1000 / qMax(0.1, cat),
            "MB/s", "close to memory speed; stray byte and Cyrillic within 1.5x of ASCII");
    }
    const char* firstWindow = "first window, 950 MB from the command line";
    const char* bigOpen = "open to idle, 950 MB";
    const char* bigMemory = "peak memory after opening 950 MB";
    if (wanted(firstWindow) || wanted(bigOpen) || wanted(bigMemory)) {
        const WindowRun small = windowRun(folder, folder + QStringLiteral("/text10.txt"));
        const QString file = BenchInputs::BigFile(folder);
        const WindowRun big = windowRun(folder, file, 1);
        if (wanted(firstWindow))
            row(firstWindow, big.shownMs, small.shownMs, "ms",
                "<= 2x the first window of 10 MB (the baseline)");
        if (wanted(bigOpen))
            row(bigOpen, big.idleMs, commandMs(QStringLiteral("cat '%1' > /dev/null").arg(file), 1), "ms",
                "<= 0.65x SciTE's 2.3 s (1.5 s)");
        if (wanted(bigMemory))
            row(bigMemory, big.peakMb, megabytes(file), "MB", "<= 0.6x SciTE's 1.98 GB (1.19 GB)");
    }
}

int ChildLoad(const QString& appFolder, const QString& file)
{
    // The File > Open path into a started window: reading, detection, decoding and the caption.
    Editor editor(appFolder, QString());
    QElapsedTimer clock;
    clock.start();
    modMain::LoadDocument(editor.form, editor.form.document(), file);
    std::printf("%.1f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace Figures
