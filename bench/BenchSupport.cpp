#include "BenchSupport.h"

#include "app/Startup.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace BenchSupport {

QString g_only;
qint64 g_appReadyAtMs = 0;

void SetFilter(const QString& only) { g_only = only; }

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The median of several runs of a piece of work, in milliseconds.
double timeMs(const std::function<void()>& work, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

double commandMs(const QString& command, int runs)
{
    return timeMs([&] { QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}); }, runs);
}

// Reading a file and counting its line ends: the least any editor must do to open it.
double readAndCountMs(const QString& path)
{
    // Where the count goes, so that the compiler cannot leave the counting out.
    static volatile qint64 counted = 0;
    return timeMs([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        static char buffer[1 << 20];
        qint64 lines = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', buffer + got - p)));
                 ++p)
                ++lines;
        ::close(fd);
        counted = lines;
    });
}

void row(const char* name, double value, double baseline, const char* unit, const char* target)
{
    if (!g_only.isEmpty() && !QString::fromLatin1(name).contains(g_only, Qt::CaseInsensitive))
        return;
    // Seconds of CPU are small numbers: they get a third decimal.
    const int decimals = QLatin1String(unit) == QLatin1String("s") ? 3 : 2;
    const QString v = QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit);
    const QString b = baseline > 0 ? QString::number(baseline, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit)
                                   : QStringLiteral("-");
    const QString r = baseline > 0 ? QString::number(value / baseline, 'f', 2) + QLatin1Char('x') : QStringLiteral("-");
    std::printf("%-52s %12s %12s %8s  %s\n", name, qPrintable(v), qPrintable(b), qPrintable(r), target);
    std::fflush(stdout);
}

bool wanted(const char* name)
{
    return g_only.isEmpty() || QString::fromLatin1(name).contains(g_only, Qt::CaseInsensitive);
}

// Runs this program again in a child mode and returns the numbers it prints.
QList<double> child(const QStringList& arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(600000);
    QList<double> numbers;
    for (const QByteArray& word : process.readAllStandardOutput().simplified().split(' '))
        numbers << word.toDouble();
    return numbers;
}

long cpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1000000L +
           usage.ru_stime.tv_usec;
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void waitIdle()
{
    // The loop is about to block once every posted event, queued call and due timer was handled.
    QEventLoop loop;
    const auto connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                             &loop, &QEventLoop::quit, Qt::DirectConnection);
    loop.exec();
    QObject::disconnect(connection);
}

Editor::Editor(const QString& appFolder, const QString& file)
{
    QDir().mkpath(appFolder);
    AppPaths::SetApplicationFolder(appFolder);
    modMain::StartUp(form, file);
    form.show();
    QApplication::processEvents();
}

void settle(frmMain& form)
{
    QApplication::processEvents();
    form.rtfMain->editorWidget()->repaint();
    form.picLines->DrawLineNumbers();
    form.picLines->repaint();
    QApplication::processEvents();
}

} // namespace BenchSupport
