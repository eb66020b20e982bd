#include "platform/AtomicWrite.h"

#include "platform/BackgroundCopies.h"
#include "platform/FileKeeping.h"

#include <QDir>
#include <QFileInfo>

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

struct Target {
    QString path;   // the file itself, links followed
    QString shown;  // the name as the person gave it, for messages
    bool exists = false;
    bool folderWritable = false;
};

// Follows links and refuses what cannot be written at all. A folder that may not be written is
// left to the caller: a file in it may still be rewritten in place.
QString checkTarget(const QString& path, Target* target)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given.");
    target->shown = QDir::toNativeSeparators(path);
    target->path = resolvedTarget(path);
    if (target->path.isEmpty())
        return QStringLiteral("The link %1 points round in a circle.").arg(target->shown);

    const QFileInfo info(target->path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file.").arg(target->shown);
    target->exists = info.exists();
    if (target->exists && isReadOnly(info))
        return QStringLiteral("The file %1 is read-only.").arg(target->shown);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder.filePath()));
    target->folderWritable = !isReadOnly(folder);
    return QString();
}

QString folderRefusal(const Target& target)
{
    return QStringLiteral("The folder %1 may not be written to.")
        .arg(QDir::toNativeSeparators(QFileInfo(target.path).absolutePath()));
}

// Checks the target, then lets fill write a new file and puts it in the target's place. fill
// returns an empty string, or why it could not write everything. With mustKeep, a file that a
// replace would change in what it is comes back as FileKeeping::NeedsInPlace.
FileKeeping::Outcome writeAtomically(const QString& path, const FileKeeping::Fill& fill, bool mustKeep,
                                     FileKeeping::Access access,
                                     FileKeeping::Flush flush = FileKeeping::Flush::Now)
{
    Target target;
    if (const QString refusal = checkTarget(path, &target); !refusal.isEmpty())
        return {refusal, false};
    if (!target.folderWritable) {
        if (mustKeep && target.exists)
            return {QString(), true};
        return {folderRefusal(target), false};
    }
    return FileKeeping::Replace(target.path, target.shown, fill, mustKeep, access, flush);
}

QString writeFile(const QString& path, FileKeeping::Access access, const FileKeeping::Fill& fill,
                  FileKeeping::Flush flush = FileKeeping::Flush::Now)
{
    return writeAtomically(path, fill, false, access, flush).error;
}

} // namespace

namespace AtomicWrite {

QString WriteFile(const QString& path, QByteArrayView data, Access access)
{
    return writeFile(path, access, FileKeeping::WriteBytes(data));
}

QString CopyFile(const QString& source, const QString& path, Access access, Flush flush)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return QStringLiteral("Could not read %1: %2")
            .arg(QDir::toNativeSeparators(source), from.errorString());
    return CopyOpenFile(from, path, access, flush);
}

QString CopyOpenFile(QFile& from, const QString& path, Access access, Flush flush)
{
    const FileKeeping::Fill fill = [&from](QFileDevice& file) {
#ifdef Q_OS_LINUX
        // The kernel copies between the two files without the bytes passing through this program.
        // A file that reports no size (those of /proc) is read the ordinary way.
        if (from.size() > 0 && file.handle() >= 0 && from.handle() >= 0 && file.flush()) {
            // Up to the size the file had: asking for more at the end of a file exactly as big as
            // this program may write fails rather than returning nothing.
            const qint64 size = from.size();
            qint64 total = 0;
            while (total < size) {
                const ssize_t copied = ::copy_file_range(from.handle(), nullptr, file.handle(), nullptr,
                                                         size_t(qMin(kCopyPieceBytes, size - total)), 0);
                if (copied > 0) {
                    total += copied;
                    continue;
                }
                // Not possible between these files, or the file got shorter: the rest goes through
                // memory.
                if (copied < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                    return QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (!from.seek(total) || !file.seek(total))
                return from.errorString();
        }
#endif
        QByteArray piece(int(qBound(qint64(64 * 1024), from.size() - from.pos() + 1, kCopyPieceBytes)), Qt::Uninitialized);
        for (;;) {
            const qint64 got = from.read(piece.data(), piece.size());
            if (got < 0)
                return from.errorString();
            if (got == 0)
                return QString();
            if (file.write(piece.constData(), got) != got)
                return file.errorString();
        }
    };
    return writeFile(path, access, fill, flush);
}

DocumentWrite WriteDocument(const QString& path, QByteArrayView data, const QString& backupPath)
{
    const FileKeeping::Fill fill = FileKeeping::WriteBytes(data);
    const FileKeeping::Outcome outcome = writeAtomically(path, fill, true, FileKeeping::Access::AsItWas);
    if (!outcome.needsInPlace)
        return {outcome.error, QString()};

    // Rewriting in place can leave a half-written file behind, so the file as it is goes to the
    // backup first; nothing is touched when that copy cannot be made.
    Target target;
    checkTarget(path, &target);
    if (const QString error = CopyFile(target.path, backupPath, Access::OwnerOnly); !error.isEmpty())
        return {QStringLiteral("Could not keep a copy of %1 before rewriting it: %2").arg(target.shown, error),
                QString()};
    // A copy being made of the file reads it still: it is finished before the file changes.
    BackgroundCopies::WaitForAll();
    const FileKeeping::Rewritten written = FileKeeping::Rewrite(target.path, target.shown, fill);
    if (!written.error.isEmpty()) {
        if (!written.touched)
            QFile::remove(backupPath);
        return {written.error, written.touched ? backupPath : QString()};
    }
    QFile::remove(backupPath);
    return {};
}

} // namespace AtomicWrite
