/*
 * Decides and remembers the folder where the program keeps its state, and derives file paths under
 * it. DefaultApplicationFolder picks either a portable folder beside the program or a private
 * per-user folder. ApplicationFolder falls back to it if SetApplicationFolder was never given a
 * non-empty folder. Paths are kept with forward slashes and no trailing separator.
 */
#include "platform/AppPaths.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Where `cmake --install` puts the help document, seen from the program's own folder.
#ifndef PYX_DATA_FROM_BIN
#define PYX_DATA_FROM_BIN "../share/pyx-dudor"
#endif

namespace {
QString g_applicationFolder;

QString withoutTrailingSeparator(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    // Strips trailing slashes but leaves a root alone: "/data//" becomes "/data", while "/" and
    // "C:/" stay as they are.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1String(":/")))
        folder.chop(1);
    return folder;
}
} // namespace

namespace AppPaths {

void SetApplicationFolder(const QString& folder)
{
    g_applicationFolder = withoutTrailingSeparator(folder);
}

QString ApplicationFolder()
{
    if (g_applicationFolder.isEmpty())
        g_applicationFolder = DefaultApplicationFolder();
    return g_applicationFolder;
}

QString InApplicationFolder(const QString& name)
{
    const QString folder = ApplicationFolder();
    // The folder ends in a slash only when it is a root, which would otherwise gain a second
    // slash.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString DocumentFolder()
{
    return InApplicationFolder(QStringLiteral("Res_"));
}

QString InDocumentFolder(const QString& name)
{
    return DocumentFolder() + QLatin1Char('/') + name;
}

QString UntitledPath(const QDateTime& when)
{
    return InDocumentFolder(QStringLiteral("untitled_") + when.toString(QStringLiteral("ddMMyy-HHmmss")) +
                            QStringLiteral(".pyxn"));
}

bool IsUntitled(const QString& path)
{
    // The match is case-insensitive and can fall anywhere in the path, so a folder with that text
    // in its name marks every file inside it.
    return path.toLower().contains(QLatin1String("untitled_"));
}

QString ExecutableBaseName()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? QStringLiteral("pyx-dudor") : base;
}

QString ErrorLogPath()
{
    return InApplicationFolder(ExecutableBaseName() + QStringLiteral("_errors.log"));
}

bool MakePrivateFolder(const QString& folder, bool tighten)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        const QFileInfo parent(QFileInfo(folder).absolutePath());
        if (!parent.exists())
            QDir().mkpath(parent.absoluteFilePath());
        // The folder is created for the owner only, before the umask applies. A folder made in the
        // meantime by another process is accepted if it turns out to be a directory.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        return QFileInfo(folder).isDir();
    }
    if (!S_ISDIR(info.st_mode))
        return false;
    // Only a folder owned by the effective user and open to group or others is narrowed, and the
    // call returns true whatever chmod returns.
    if (tighten && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & ~mode_t(077));
    return true;
}

QString DefaultApplicationFolder()
{
    const QString home = qEnvironmentVariable("PYX_DUDOR_HOME");
    if (!home.isEmpty())
        return withoutTrailingSeparator(home);
    const QString programFolder = withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    // An installed copy (its help document in the data folder beside bin/) and a copy in a folder it
    // cannot write keep their state per user; any other copy, a build folder included, stays
    // portable and keeps everything beside itself.
    const bool installed =
        QFileInfo::exists(programFolder + QStringLiteral("/" PYX_DATA_FROM_BIN "/help.html"));
    if (!installed && QFileInfo(programFolder).isWritable())
        return programFolder;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no per-user data location, the program folder is used even though it did not qualify
    // above.
    if (userData.isEmpty())
        return programFolder;
    const QString perUser = withoutTrailingSeparator(userData) + QStringLiteral("/pyx-dudor");
    MakePrivateFolder(perUser, true);
    return perUser;
}

} // namespace AppPaths
