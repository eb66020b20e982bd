// The benchmark program: builds the real editor offscreen, generates its own inputs and prints each
// figure beside a baseline measured in the same run. It reports; it asserts nothing.
#include "BenchSupport.h"
#include "Figures.h"
#include "Inputs.h"

#include "platform/AppPaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Offscreen, but for the side-by-side figures, which start this program on an X display.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("PYX_BENCH_PLATFORM") ? qgetenv("PYX_BENCH_PLATFORM")
                                                                               : QByteArray("offscreen"));
    QApplication app(argc, argv);
    BenchSupport::g_appReadyAtMs = QDateTime::currentMSecsSinceEpoch();
    const QStringList args = QApplication::arguments();

    // Child modes: one measurement in a fresh process, so memory and CPU are its own.
    if (args.size() >= 5 && args.at(1) == QLatin1String("--phases"))
        return Figures::ChildPhases(args.at(2), args.at(3), args.at(4).toLongLong());
    if (args.size() >= 5 && args.at(1) == QLatin1String("--window"))
        return Figures::ChildWindow(args.at(2), args.at(3), args.at(4).toLongLong());
    if (args.size() >= 4 && args.at(1) == QLatin1String("--load"))
        return Figures::ChildLoad(args.at(2), args.at(3));
    if (args.size() >= 5 && args.at(1) == QLatin1String("--idle"))
        return Figures::ChildIdle(args.at(2), args.at(3), args.at(4).toInt());

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pyx-bench-XXXXXX"));
    const QString only = args.size() >= 2 ? args.at(1) : QString();
    std::printf("Pyx Dudor benchmarks (inputs in %s)\n\n", qPrintable(work.path()));
    std::printf("%-52s %12s %12s %8s  %s\n", "figure", "value", "baseline", "ratio", "target");
    Figures::RunAll(work.path(), only);
    return 0;
}
