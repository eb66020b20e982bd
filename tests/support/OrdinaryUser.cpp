#include "OrdinaryUser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
constexpr int kNobody = 65534;
constexpr int kChildTimeoutMs = 120000;
} // namespace

namespace OrdinaryUser {

bool IsRoot()
{
    return ::geteuid() == 0;
}

bool RunCurrentTest(QString* output)
{
    // The build folder may lie in a folder that nobody cannot enter, so the child runs from a copy
    // of this program in a folder of its own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                                       QFile::ExeOwner | QFile::ReadOther |
                                                                       QFile::ExeOther)) {
        *output = QStringLiteral("no folder for the copy of the test program");
        return false;
    }
    const QString program = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program)) {
        *output = QStringLiteral("could not copy the test program");
        return false;
    }
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        test += QLatin1Char(':') + QString::fromLocal8Bit(tag);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(kNobody),
                                            QStringLiteral("--regid=%1").arg(kNobody),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"), program, test});
    const bool finished = child.waitForFinished(kChildTimeoutMs);
    *output = QStringLiteral("as nobody: ") + test + QLatin1Char('\n') + QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    // A child that ran no test at all (the row not found) or skipped it must not pass.
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           output->contains(QStringLiteral("::") + QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('(')) &&
           output->contains(QStringLiteral(" 0 failed, 0 skipped"));
}

} // namespace OrdinaryUser
