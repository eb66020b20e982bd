#include "app/RecoveryCopies.h"

#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("bu_-");

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool mainCopyWaiting()
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Errors"), QStringLiteral("BadUnload"),
                                   QStringLiteral("0"))
                   .trimmed() == QLatin1String("1") &&
           QFileInfo::exists(RecoveryCopies::MainCopyPath());
}

// Holds the lock under which one copy of the program at a time decides where its text goes.
class DecisionLock
{
public:
    DecisionLock()
        : m_fd(::open(QFile::encodeName(AppPaths::InDocumentFolder(QStringLiteral("bu_.lock"))).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~DecisionLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

} // namespace

namespace RecoveryCopies {

QString MainCopyPath() { return AppPaths::InDocumentFolder(QStringLiteral("bu_.tmp")); }

bool Write(const Document& document)
{
    const QString own = AppPaths::InDocumentFolder(kPrefix + QString::number(QCoreApplication::applicationPid()) +
                                                   QStringLiteral(".tmp"));
    if (!document.Write(own, Document::WriteKind::Copy).ok())
        return false;
    const DecisionLock lock;
    // Another window's text, not offered yet, stays where it is: this one keeps its own name.
    if (mainCopyWaiting())
        return true;
    // The copy in place of the last one keeps its owner and group (an administrator's session in
    // a person's folder).
    const QByteArray main = QFile::encodeName(MainCopyPath());
    struct stat was {};
    if (::stat(main.constData(), &was) == 0)
        [[maybe_unused]] const int owned = ::chown(QFile::encodeName(own).constData(), was.st_uid, was.st_gid);
    if (::rename(QFile::encodeName(own).constData(), main.constData()) != 0)
        return true;
    syncFolder(AppPaths::DocumentFolder());
    // Only now that the copy is on disk does the next start look for it.
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Errors"), QStringLiteral("BadUnload"),
                             QStringLiteral("1"));
    return true;
}

QStringList OtherCopies()
{
    QStringList copies;
    const QFileInfoList entries = QDir(AppPaths::DocumentFolder())
                                      .entryInfoList({kPrefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden,
                                                     QDir::Time | QDir::Reversed);
    for (const QFileInfo& entry : entries)
        copies << entry.absoluteFilePath();
    return copies;
}

QString FreeUntitledPath()
{
    const QString path = modMain::NewUntitledPath();
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path.left(path.size() - 5) + QStringLiteral("-%1.pyxn").arg(n);
    return candidate;
}

} // namespace RecoveryCopies
