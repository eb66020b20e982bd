#include "documents/EditJournal.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

EditJournal::EditJournal(const QString& path, int fd) : m_path(path), m_fd(fd)
{
    m_writer = std::thread([this] { run(); });
}

EditJournal::~EditJournal()
{
    stop(true);
    closeFile();
}

EditJournal* EditJournal::Start(const QString& folder, const JournalFile::Base& base)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString path = folder + QStringLiteral("/edits-") +
                             QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + QLatin1Char('-') +
                             QString::number(QRandomGenerator::global()->generate(), 36) +
                             QLatin1String(JournalFile::kSuffix);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // Locked before anything is in it: another copy that looks now sees a journal in use.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return nullptr;
        }
        // The folder's entry for the new file reaches the disk too: a power cut soon after the
        // first edit must not lose the whole journal.
        syncFolder(folder);
        auto* journal = new EditJournal(path, fd);
        journal->Append(JournalFile::EncodeHeader(base));
        return journal;
    }
    return nullptr;
}

EditJournal* EditJournal::Adopt(const QString& path, int lockedFd, qint64 wholeBytes)
{
    if (::ftruncate(lockedFd, wholeBytes) != 0 || ::lseek(lockedFd, wholeBytes, SEEK_SET) != wholeBytes) {
        ::close(lockedFd);
        return nullptr;
    }
    return new EditJournal(path, lockedFd);
}

void EditJournal::Append(QByteArray record)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.isEmpty())
            m_pending = std::move(record);
        else
            m_pending += record;
        ++m_handedOver;
    }
    m_wake.notify_one();
}

void EditJournal::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 wanted = m_handedOver;
    m_flushNow = true;
    m_wake.notify_one();
    m_flushed.wait(lock, [&] { return m_written >= wanted || m_stopping; });
}

void EditJournal::Discard()
{
    stop(false);
    // Deleted while still locked, so that no other copy ever finds it free and takes it for the
    // journal of a copy that died.
    ::unlink(QFile::encodeName(m_path).constData());
    closeFile();
}

void EditJournal::Abandon()
{
    stop(true);
    closeFile();
}

void EditJournal::stop(bool writePending)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (!writePending) {
            m_pending.clear();
            m_discarding = true;
        }
    }
    m_wake.notify_one();
    if (m_writer.joinable())
        m_writer.join();
}

void EditJournal::closeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void EditJournal::run()
{
    // Each batch of records is handed to the kernel as soon as it comes, so that a killed program
    // loses nothing it was told; the sync to disk, which a power cut needs, waits until kBatchMs
    // after the first record written since the last one, so that typing costs one sync a moment.
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool unsynced = false;
    Clock::time_point syncDue;
    for (;;) {
        const auto ready = [&] { return m_stopping || !m_pending.isEmpty() || m_flushNow; };
        if (unsynced)
            m_wake.wait_until(lock, syncDue, ready);
        else
            m_wake.wait(lock, ready);
        QByteArray batch;
        batch.swap(m_pending);
        const quint64 count = m_handedOver;
        const bool syncNow = m_flushNow || m_stopping;
        m_flushNow = false;
        const bool discarding = m_discarding;
        lock.unlock();
        if (!batch.isEmpty() && !m_failed.load()) {
            if (!writeAll(m_fd, batch.constData(), batch.size())) {
                m_errno.store(errno);
                m_failed.store(true);
            } else if (!unsynced) {
                unsynced = true;
                syncDue = Clock::now() + std::chrono::milliseconds(kBatchMs);
            }
        }
        bool synced = !unsynced;
        if (unsynced && !discarding && (syncNow || Clock::now() >= syncDue)) {
            if (!m_failed.load() && ::fdatasync(m_fd) != 0) {
                m_errno.store(errno);
                m_failed.store(true);
            }
            unsynced = false;
            synced = true;
        }
        lock.lock();
        if (synced || m_failed.load())
            m_written = count;
        m_flushed.notify_all();
        if (m_stopping && m_pending.isEmpty() && (!unsynced || discarding))
            return;
    }
}
