// The editor against SciTE on one X display, both started on the same file the same way: from the
// start of the process until the window is up and the process has used no CPU for a while (open to
// idle), and the peak memory on the way. This is the comparison the open targets are set against,
// made on this machine instead of read from another one.
#include "BenchSupport.h"
#include "Figures.h"
#include "Inputs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

using namespace BenchSupport;

namespace {

// Quiet: no more than this much CPU between two looks, for this long.
constexpr qint64 kBusyNs = 300000;
constexpr qint64 kQuietMs = 250;
constexpr int kLookEveryMs = 4;

// CPU time of every thread of a process so far, in nanoseconds.
qint64 cpuNs(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

double peakMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Run
{
    double idleMs = 0;
    double peakMb = 0;
};

// One start of program with arguments, in a home folder of its own, on display. A program that
// ends by itself is idle from its end.
Run openToIdle(const QString& program, const QStringList& arguments, const QString& display)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("PYX_DUDOR_HOME"), home.path());
    environment.insert(QStringLiteral("PYX_BENCH_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    const qint64 pid = process.processId();
    qint64 lastCpu = -1;
    qint64 busyUntil = 0;
    Run run;
    while (clock.elapsed() < 120000) {
        QThread::msleep(kLookEveryMs);
        const qint64 now = clock.elapsed();
        const qint64 cpu = cpuNs(pid);
        run.peakMb = qMax(run.peakMb, peakMb(pid));
        if (process.state() == QProcess::NotRunning)
            break;
        if (cpu - lastCpu > kBusyNs) {
            lastCpu = cpu;
            busyUntil = now;
        } else if (now - busyUntil > kQuietMs) {
            break;
        }
    }
    run.idleMs = double(busyUntil);
    process.kill();
    process.waitForFinished();
    return run;
}

// The medians of three starts.
Run medianRun(const QString& program, const QStringList& arguments, const QString& display)
{
    QList<double> idle, peak;
    for (int i = 0; i < 3; ++i) {
        const Run run = openToIdle(program, arguments, display);
        idle << run.idleMs;
        peak << run.peakMb;
    }
    return {median(idle), median(peak)};
}

// An X display for the runs: the one this process was given, else a private Xvfb.
class Display
{
public:
    Display()
    {
        m_name = qEnvironmentVariable("SIDE_BY_SIDE_DISPLAY");
        if (!m_name.isEmpty())
            return;
        // Xvfb finds a free display number itself and writes it to the descriptor given.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (m_server.waitForStarted() && m_server.waitForReadyRead(10000))
            m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readAllStandardOutput().trimmed());
    }
    ~Display()
    {
        m_server.kill();
        m_server.waitForFinished();
    }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

namespace Figures {

void SideBySideFigures(const QString& folder)
{
    struct Case
    {
        const char* name;
        const char* target;
        std::function<QString()> file;
        const char* memoryName;
    };
    const QList<Case> cases{
        {"SciTE side by side: open to idle, 10 MB", "<= 0.3x",
         [&] { return folder + QStringLiteral("/text10.txt"); }, nullptr},
        {"SciTE side by side: open to idle, 1,000,000 lines", "<= 0.3x",
         [&] { return folder + QStringLiteral("/lines1m.txt"); }, nullptr},
        {"SciTE side by side: open to idle, 50 MB", "<= 0.3x",
         [&] { return folder + QStringLiteral("/text50.txt"); }, nullptr},
        {"SciTE side by side: open to idle, 100 MB", "<= 0.3x",
         [&] { return folder + QStringLiteral("/text100.txt"); }, nullptr},
        {"SciTE side by side: open to idle, 50 MB, a stray byte", "(as 50 MB)",
         [&] { return BenchInputs::StrayByteFile(folder); }, nullptr},
        {"SciTE side by side: open to idle, 10 MB Cyrillic", "(as 10 MB)",
         [&] { return BenchInputs::CyrillicFile(folder); }, nullptr},
        {"SciTE side by side: open to idle, a 20 MB line", "<= 0.3x",
         [&] { return folder + QStringLiteral("/line20.txt"); }, nullptr},
        {"SciTE side by side: open to idle, 950 MB", "<= 0.65x", [&] { return BenchInputs::BigFile(folder); },
         "SciTE side by side: peak memory, 950 MB"},
    };
    // The floor under every open: an empty Qt main window of this program, beside SciTE's 10 MB.
    const char* floorName = "SciTE side by side: an empty Qt window (the floor)";
    bool any = wanted(floorName);
    for (const Case& c : cases)
        any = any || wanted(c.name) || (c.memoryName && wanted(c.memoryName));
    if (!any)
        return;
    const QString scite = QStandardPaths::findExecutable(QStringLiteral("SciTE"));
    if (scite.isEmpty()) {
        std::printf("%-52s %s\n", "SciTE side by side", "skipped: SciTE is not installed (apt-get install scite)");
        return;
    }
    const Display display;
    if (display.name().isEmpty()) {
        std::printf("%-52s %s\n", "SciTE side by side", "skipped: no X display (Xvfb did not start)");
        return;
    }
    const QString ours = QCoreApplication::applicationDirPath() + QStringLiteral("/pyx-dudor");
    double sciteTenMb = 0;
    for (const Case& c : cases) {
        const bool memory = c.memoryName && wanted(c.memoryName);
        if (!wanted(c.name) && !memory)
            continue;
        const QString file = c.file();
        // Inputs just written are flushed first: writing them back to disk while a program runs
        // would slow down whichever runs then.
        ::sync();
        const Run theirs = medianRun(scite, {file}, display.name());
        const Run mine = medianRun(ours, {file}, display.name());
        if (&c == &cases.first())
            sciteTenMb = theirs.idleMs;
        if (wanted(c.name))
            row(c.name, mine.idleMs, theirs.idleMs, "ms", c.target);
        if (memory)
            row(c.memoryName, mine.peakMb, theirs.peakMb, "MB", "<= 0.6x");
    }
    if (wanted(floorName)) {
        if (sciteTenMb == 0)
            sciteTenMb = medianRun(scite, {cases.first().file()}, display.name()).idleMs;
        // The benchmark's own child mode shows the window; it ends once it is idle.
        const QStringList emptyWindow{QStringLiteral("--window"), folder + QStringLiteral("/app-floor"),
                                      QString(), QString::number(QDateTime::currentMSecsSinceEpoch())};
        const Run floor = medianRun(QCoreApplication::applicationFilePath(), emptyWindow, display.name());
        row(floorName, floor.idleMs, sciteTenMb, "ms", "(what is left of 0.3x for the editor)");
    }
}

} // namespace Figures
