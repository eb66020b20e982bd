#include "app/AtomicWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kMaxLinkDepth = 64;

// Follows a chain of symbolic links to the path they finally name (which may not exist yet), so
// that writing through a link replaces the linked file and leaves the link itself in place.
// Empty when the chain loops.
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
        if (depth == kMaxLinkDepth)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// True when the entry may not be written: we lack the right, or it carries no write bit at all, so
// that a file or folder marked read-only stays untouched even for the administrator.
bool isReadOnly(const QFileInfo& info)
{
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

} // namespace

namespace AtomicWrite {

QString WriteFile(const QString& path, const QByteArray& data)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given.");
    const QString shown = QDir::toNativeSeparators(path);
    const QString target = resolvedTarget(path);
    if (target.isEmpty())
        return QStringLiteral("The link %1 points round in a circle.").arg(shown);

    const QFileInfo info(target);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file.").arg(shown);
    if (info.exists() && isReadOnly(info))
        return QStringLiteral("The file %1 is read-only.").arg(shown);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("The folder %1 does not exist.")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (isReadOnly(folder))
        return QStringLiteral("The folder %1 may not be written to.")
            .arg(QDir::toNativeSeparators(folder.filePath()));

    // QSaveFile writes a temporary file beside the target, keeps an existing file's permissions,
    // syncs it to disk and renames it over the target; dropping it uncommitted removes the
    // temporary file. The direct-write fallback would give up atomicity, so it stays off.
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Could not write %1: %2").arg(shown, file.errorString());

    // A failure while flushing inside commit() would not stop the rename, so write and flush here
    // and check both.
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Could not write %1: %2").arg(shown, reason);
    }
    if (!file.commit())
        return QStringLiteral("Could not replace %1: %2").arg(shown, file.errorString());
    return QString();
}

} // namespace AtomicWrite
