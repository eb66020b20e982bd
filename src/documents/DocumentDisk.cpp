// The Document's knowledge of its file on disk: what it last read or wrote there, whether the
// text is still exactly that, and the watch for changes another program makes.
#include "documents/Document.h"

#include <QFile>

#include <sys/stat.h>

namespace {
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    quint64 inode = 0;
};

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    // Only an ordinary file counts: a folder in its place is no version of the document.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}
} // namespace

void Document::textIsOnDisk(bool onDisk)
{
    if (!onDisk) {
        m_onDisk.matches = false;
        return;
    }
    const FileStamp stamp = stampOf(m_path);
    m_onDisk.known = stamp.exists;
    m_onDisk.matches = stamp.exists;
    m_onDisk.encoding = m_encoding;
    m_onDisk.size = stamp.size;
    m_onDisk.modifiedNs = stamp.modifiedNs;
    m_onDisk.inode = stamp.inode;
    m_changeToldNs = -1;
    watchFile();
}

void Document::watchFile()
{
    const QStringList watched = m_watcher.files();
    if (!watched.isEmpty() && (watched.size() > 1 || watched.first() != m_path))
        m_watcher.removePaths(watched);
    if (m_onDisk.known && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
}

void Document::fileEvent()
{
    // A file replaced by another (the way most programs save) is watched again under its name.
    watchFile();
    if (!FileChangedOnDisk())
        return;
    const FileStamp stamp = stampOf(m_path);
    if (stamp.modifiedNs == m_changeToldNs)
        return;
    m_changeToldNs = stamp.modifiedNs;
    Q_EMIT FileChangedElsewhere();
}

bool Document::fileUnchangedSinceKnown() const
{
    const FileStamp stamp = stampOf(m_path);
    return m_onDisk.known && stamp.exists && stamp.size == m_onDisk.size && stamp.modifiedNs == m_onDisk.modifiedNs &&
           stamp.inode == m_onDisk.inode;
}

bool Document::FileChangedOnDisk() const
{
    return m_onDisk.known && stampOf(m_path).exists && !fileUnchangedSinceKnown();
}

void Document::noteOwnChange() const
{
    const FileStamp stamp = stampOf(m_path);
    m_onDisk.size = stamp.size;
    m_onDisk.modifiedNs = stamp.modifiedNs;
    m_onDisk.inode = stamp.inode;
    m_onDisk.matches = false;
}
