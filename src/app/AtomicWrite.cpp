#include "app/AtomicWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace {

constexpr int kMaxLinkDepth = 64;
// A copy goes through memory in pieces of this size, whatever the size of the file.
constexpr qint64 kCopyPieceBytes = 4 * 1024 * 1024;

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

namespace {

// Checks the target, then lets fill write the temporary file and renames it over the target.
// fill returns an empty string, or why it could not write everything.
QString writeAtomically(const QString& path, const std::function<QString(QSaveFile&)>& fill)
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
    QString reason = fill(file);
    if (reason.isEmpty() && !file.flush())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return QStringLiteral("Could not write %1: %2").arg(shown, reason);
    }
    if (!file.commit())
        return QStringLiteral("Could not replace %1: %2").arg(shown, file.errorString());
    return QString();
}

} // namespace

QString WriteFile(const QString& path, QByteArrayView data)
{
    return writeAtomically(path, [data](QSaveFile& file) {
        return file.write(data.data(), data.size()) == data.size() ? QString() : file.errorString();
    });
}

QString CopyFile(const QString& source, const QString& path)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return QStringLiteral("Could not read %1: %2")
            .arg(QDir::toNativeSeparators(source), from.errorString());
    return writeAtomically(path, [&from](QSaveFile& file) {
#ifdef Q_OS_LINUX
        // The kernel copies between the two files without the bytes passing through this program.
        // A file that reports no size (those of /proc) is read the ordinary way.
        if (from.size() > 0 && file.handle() >= 0 && from.handle() >= 0) {
            qint64 total = 0;
            ssize_t copied = 0;
            while ((copied = ::copy_file_range(from.handle(), nullptr, file.handle(), nullptr,
                                               kCopyPieceBytes, 0)) > 0)
                total += copied;
            if (copied == 0 && total >= from.size())
                return QString();
            // Not possible between these files, or short: the rest goes through memory.
            if (copied < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return QString::fromLocal8Bit(std::strerror(errno));
            if (!from.seek(total))
                return from.errorString();
        }
#endif
        QByteArray piece(int(qBound(qint64(64 * 1024), from.size() + 1, kCopyPieceBytes)), Qt::Uninitialized);
        for (;;) {
            const qint64 got = from.read(piece.data(), piece.size());
            if (got < 0)
                return from.errorString();
            if (got == 0)
                return QString();
            if (file.write(piece.constData(), got) != got)
                return file.errorString();
        }
    });
}

} // namespace AtomicWrite
