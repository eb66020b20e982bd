#pragma once

#include "documents/JournalFile.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The journal of one document's unsaved edits, as this copy of the program writes it: a file in
// the document folder, locked for as long as this copy holds it (a journal whose lock is free
// belonged to a copy that died). Records are handed over at once and written by a thread of the
// journal's own, which hands each to the kernel at once (a killed program loses nothing) and syncs
// them to disk a moment after the first of them came, so that typing never waits for the disk and
// a power cut loses at most about a quarter of a second of it.
class EditJournal
{
public:
    ~EditJournal();
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;

    // Starts a new journal for the base in the folder; null when the file cannot be made.
    static EditJournal* Start(const QString& folder, const JournalFile::Base& base);
    // Takes over a journal that a copy which died left behind, open for writing on lockedFd and
    // locked, to go on writing after its last whole record (a torn one after it is cut away).
    // Null when that fails; the descriptor is closed either way.
    static EditJournal* Adopt(const QString& path, int lockedFd, qint64 wholeBytes);

    void Append(QByteArray record);
    // Writes and syncs what was handed over, then waits until it is on disk.
    void Flush();
    // Stops writing and deletes the journal: the text it followed is on disk now, or thrown away.
    void Discard();
    // Stops writing and leaves the journal as it is, unlocked: it can no longer follow the text
    // (a write failed), but what reached it stays for the next start to offer.
    void Abandon();

    QString path() const { return m_path; }
    // False once a write or sync failed; the journal no longer promises anything.
    bool healthy() const { return !m_failed.load(); }
    // The system's reason for the failure (an errno value), once there was one.
    int failure() const { return m_errno.load(); }

    // How long after the first record written since the last sync the records are synced.
    static constexpr int kBatchMs = 250;

private:
    EditJournal(const QString& path, int fd);
    void run();
    void stop(bool writePending);
    void closeFile();

    QString m_path;
    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_flushed;
    QByteArray m_pending;
    quint64 m_handedOver = 0;
    quint64 m_written = 0;
    bool m_stopping = false;
    bool m_flushNow = false;
    bool m_discarding = false;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_errno{0};
    std::thread m_writer;
};
