/*
 * Runs copies on one pooled thread parented to the application object, in the order they were
 * started. Start opens the source now and passes only its descriptor; CopyFlushingLater copies at
 * once and queues just the flush; WaitForAll drains that queue.
 */
#include "platform/BackgroundCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One thread: copies are made, and put in place, in the order they were started.
QThreadPool& copyingThread()
{
    // Built on the first call; when no application object exists yet, the pool has no parent.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

} // namespace

namespace BackgroundCopies {

QString Start(const QString& source, const QString& path, AtomicWrite::Access access,
              std::function<void(const QString&)> failed)
{
    // Opened here, read there: the file's descriptor, not an object of this thread, goes across.
    const int descriptor = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return QStringLiteral("Could not read %1: %2")
            .arg(QDir::toNativeSeparators(source), QString::fromLocal8Bit(std::strerror(errno)));
    // Guards the callback: when the application object is gone by the time the copy fails, the
    // failure is dropped instead of queued.
    QPointer<QObject> starter(QCoreApplication::instance());
    copyingThread().start([descriptor, path, access, failed = std::move(failed), starter] {
        QFile from;
        QString error;
        // AutoCloseHandle lets the QFile close the descriptor; when the open fails, the descriptor
        // is closed by hand.
        if (from.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            error = AtomicWrite::CopyOpenFile(from, path, access);
        } else {
            error = from.errorString();
            ::close(descriptor);
        }
        if (!error.isEmpty() && failed && starter)
            QMetaObject::invokeMethod(starter, [failed, error] { failed(error); }, Qt::QueuedConnection);
    });
    return QString();
}

QString CopyFlushingLater(const QString& source, const QString& path, AtomicWrite::Access access)
{
    const QString error = AtomicWrite::CopyFile(source, path, access, AtomicWrite::Flush::Later);
    if (error.isEmpty()) {
        // Without an application object there is no pool to queue on, so the flush runs here
        // before returning.
        if (QCoreApplication::instance())
            copyingThread().start([path] { FileKeeping::FlushToDisk(path); });
        else
            FileKeeping::FlushToDisk(path);
    }
    return error;
}

void WaitForAll()
{
    if (QCoreApplication::instance())
        copyingThread().waitForDone();
}

} // namespace BackgroundCopies
