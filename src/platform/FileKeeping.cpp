#include "platform/FileKeeping.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

QString writeFailure(const QString& shown, const QString& reason)
{
    return QStringLiteral("Could not write %1: %2").arg(shown, reason);
}

#ifdef Q_OS_UNIX

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes and, unless kept, removes the temporary file a replace writes.
struct TemporaryFile {
    int fd = -1;
    QByteArray path;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }
};

// Creates a new, empty file beside the target, with the permissions a new file gets here, or
// readable by its owner only.
bool createBeside(const QByteArray& target, FileKeeping::Access access, TemporaryFile* temp)
{
    const mode_t mode = access == FileKeeping::Access::OwnerOnly ? 0600 : 0666;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = folder + '.' + name + '.' +
                                QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temp->fd = fd;
            temp->path = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Copies the extended attributes this user may read and set; any that cannot be copied are left.
void copyAttributes(const QByteArray& from, int to)
{
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    QByteArray names(listSize, '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), names.size());
    if (got <= 0)
        return;
    for (const QByteArray& name : names.left(got).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, '\0');
        if (::getxattr(from.constData(), name.constData(), value.data(), value.size()) == size)
            ::fsetxattr(to, name.constData(), value.constData(), value.size(), 0);
    }
}

// Gives the new file what the old one was. False when its owner, group or mode bits cannot be
// given (the set-group bit, say, which the system drops for a group this user is not in).
bool takeOver(const QByteArray& old, struct stat was, FileKeeping::Access access, int fd)
{
    // The program's own files lose any right of the group and others they had.
    if (access == FileKeeping::Access::OwnerOnly)
        was.st_mode &= ~mode_t(077);
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0)
        return false;
    copyAttributes(old, fd);
    // After the owner: changing it clears the set-user and set-group bits.
    constexpr mode_t kModeBits = 07777;
    if (::fchmod(fd, was.st_mode & kModeBits) != 0 || ::fstat(fd, &now) != 0)
        return false;
    return now.st_uid == was.st_uid && now.st_gid == was.st_gid &&
           (now.st_mode & kModeBits) == (was.st_mode & kModeBits);
}

// Runs fill on the open descriptor, then flushes what it wrote to the file (the caller syncs it to
// disk, now or later). A failure is told by the system's own reason (a full disk says so), not the
// toolkit's "Unknown error".
QString fillAndFlush(int fd, const FileKeeping::Fill& fill, qint64* length)
{
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return errnoText(errno);
    errno = 0;
    QString reason = fill(file);
    if (reason.isEmpty() && !file.flush())
        reason = file.errorString();
    if (reason == QLatin1String("Unknown error") && errno != 0)
        reason = errnoText(errno);
    if (!reason.isEmpty())
        return reason;
    *length = file.pos();
    return QString();
}

void syncFolder(const QByteArray& target)
{
    const QByteArray folder = target.left(qMax<qsizetype>(1, target.lastIndexOf('/')));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace

namespace FileKeeping {

Fill WriteBytes(QByteArrayView data)
{
    return [data](QFileDevice& file) {
        return file.write(data.data(), data.size()) == data.size() ? QString() : file.errorString();
    };
}

#ifdef Q_OS_UNIX

Outcome Replace(const QString& path, const QString& shown, const Fill& fill, bool mustKeep, Access access,
                Flush flush)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat was {};
    const bool exists = ::stat(target.constData(), &was) == 0;
    if (mustKeep && exists && was.st_nlink > 1)
        return {QString(), true};

    TemporaryFile temp;
    if (!createBeside(target, access, &temp))
        return {writeFailure(shown, errnoText(errno)), false};
    if (exists && !takeOver(target, was, access, temp.fd) && mustKeep)
        return {QString(), true};

    qint64 length = 0;
    QString reason = fillAndFlush(temp.fd, fill, &length);
    if (reason.isEmpty() && flush == Flush::Now && ::fdatasync(temp.fd) != 0)
        reason = errnoText(errno);
    if (!reason.isEmpty())
        return {writeFailure(shown, reason), false};
    if (::close(temp.fd) != 0) {
        temp.fd = -1;
        return {writeFailure(shown, errnoText(errno)), false};
    }
    temp.fd = -1;
    if (::rename(temp.path.constData(), target.constData()) != 0)
        return {QStringLiteral("Could not replace %1: %2").arg(shown, errnoText(errno)), false};
    temp.path.clear();
    if (flush == Flush::Now)
        syncFolder(target);
    return {};
}

void FlushToDisk(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    const int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::close(fd);
    syncFolder(target);
}

Rewritten Rewrite(const QString& path, const QString& shown, const Fill& fill)
{
    const QByteArray target = QFile::encodeName(path);
    // Not truncated on opening: until the first byte is written the file is as it was.
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return {writeFailure(shown, errnoText(errno)), false};
    qint64 length = 0;
    QString reason = fillAndFlush(fd, fill, &length);
    if (reason.isEmpty() && ::ftruncate(fd, length) != 0)
        reason = errnoText(errno);
    if (reason.isEmpty() && ::fdatasync(fd) != 0)
        reason = errnoText(errno);
    if (::close(fd) != 0 && reason.isEmpty())
        reason = errnoText(errno);
    if (!reason.isEmpty())
        return {writeFailure(shown, reason), true};
    return {};
}

#else

// Elsewhere QSaveFile writes the temporary file, keeps the permissions and renames it over the
// target; the direct-write fallback would give up atomicity, so it stays off.
Outcome Replace(const QString& path, const QString& shown, const Fill& fill, bool, Access, Flush)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return {writeFailure(shown, file.errorString()), false};
    QString reason = fill(file);
    if (reason.isEmpty() && !file.flush())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return {writeFailure(shown, reason), false};
    }
    if (!file.commit())
        return {QStringLiteral("Could not replace %1: %2").arg(shown, file.errorString()), false};
    return {};
}

void FlushToDisk(const QString&) {}

Rewritten Rewrite(const QString& path, const QString& shown, const Fill& fill)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return {writeFailure(shown, file.errorString()), false};
    QString reason = fill(file);
    if (reason.isEmpty() && (!file.flush() || !file.resize(file.pos())))
        reason = file.errorString();
    if (!reason.isEmpty())
        return {writeFailure(shown, reason), true};
    return {};
}

#endif

} // namespace FileKeeping
