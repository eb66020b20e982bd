#include "documents/DocumentFiles.h"

#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "platform/BackgroundCopies.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QLatin1String kDocumentSuffix(".pyxn");
// A backup copy of a file this big is made on the copying thread.
constexpr qint64 kCopyInBackgroundFrom = 32 * 1024 * 1024;

// Position of the last path separator in path, or -1.
int lastSeparator(const QString& path)
{
#ifdef Q_OS_WIN
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
#else
    return path.lastIndexOf(QLatin1Char('/'));
#endif
}

bool sameChar(QChar a, QChar b)
{
#ifdef Q_OS_WIN
    return a.toCaseFolded() == b.toCaseFolded();
#else
    return a == b;
#endif
}

// Matches name against a pattern where "*" stands for any run of characters and "?" for one
// character. Nothing else is special, so names holding "[" or "]" match literally.
bool matchesWildcard(const QString& pattern, const QString& name)
{
    int p = 0;
    int n = 0;
    int starAt = -1;
    int resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern.at(p) == QLatin1Char('?') || sameChar(pattern.at(p), name.at(n)))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // Let the last "*" swallow one more character and try again from there.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// An ordinary file: a regular file (or a link to one); on Windows, one that is not hidden. Folders,
// devices, pipes and sockets are not ordinary files. A name that begins with "." is an ordinary
// file on Linux: only file managers hide it.
bool isOrdinaryFile(const QFileInfo& info)
{
#ifdef Q_OS_WIN
    return info.isFile() && !info.isHidden();
#else
    return info.isFile();
#endif
}

// True when both open files hold the same bytes, read in chunks so that large files are never
// held whole in memory.
bool sameContents(QFile& a, QFile& b)
{
    constexpr qint64 kChunk = 256 * 1024;
    for (;;) {
        const QByteArray left = a.read(kChunk);
        const QByteArray right = b.read(kChunk);
        if (a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError || left != right)
            return false;
        if (left.isEmpty())
            return true;
    }
}

} // namespace

namespace modMain {

QString GetFileName(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString GetExtension(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
}

QString NewUntitledPath()
{
    return NewUntitledPath(QDateTime::currentDateTime());
}

QString NewUntitledPath(const QDateTime& when)
{
    return AppPaths::UntitledPath(when);
}

void CreateUntitledFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

bool IsUntitledPath(const QString& path)
{
    return AppPaths::IsUntitled(path);
}

bool IsBlank(const QString& text)
{
    // Blanks are spaces only: a name of tabs is not blank and goes to the disk like any other.
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

bool FileExists(const QString& path)
{
    if (IsBlank(path))
        return false;

    const int cut = lastSeparator(path);
    const QString name = path.mid(cut + 1);
    if (name.isEmpty())
        return false;
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return isOrdinaryFile(QFileInfo(path));

    // The folder part keeps its trailing separator so that a root folder stays a root folder.
    const QString folder = cut < 0 ? QStringLiteral(".") : path.left(cut + 1);
#ifdef Q_OS_WIN
    const QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
#else
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
#endif
    const QFileInfoList entries = QDir(folder).entryInfoList(filters);
    for (const QFileInfo& entry : entries) {
        if (isOrdinaryFile(entry) && matchesWildcard(name, entry.fileName()))
            return true;
    }
    return false;
}

bool FolderExists(const QString& folder)
{
    // The listing of a folder always holds "." and "..", so any folder that can be listed counts.
    QString probe = folder;
    if (lastSeparator(probe) != probe.size() - 1)
        probe += QLatin1Char('/');
    const QFileInfo info(probe);
    return info.isDir() && info.isReadable();
}

QString BackupPathFor(const QString& documentPath)
{
    return AppPaths::InDocumentFolder(GetFileName(documentPath) + kDocumentSuffix);
}

QString SavingCopyPathFor(const QString& documentPath)
{
    const QString stem = AppPaths::InDocumentFolder(GetFileName(documentPath) + QStringLiteral(".saving"));
    for (int n = 1;; ++n) {
        const QString path = stem + QString::number(n);
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool BackupDocument(const QString& path, QString* backupPath)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"), QStringLiteral("LOF"),
                             path);

    if (!QFileInfo(path).isFile())
        return false;
    const QString target = BackupPathFor(path);
    // A big file is copied while the window goes on: its bytes are fixed by the time this returns.
    // Any other is copied now and flushed to disk on the copying thread (the file itself is still
    // there, as it was, should the machine stop before the copy reaches the disk).
    const bool big = QFileInfo(path).size() >= kCopyInBackgroundFrom && QCoreApplication::instance();
    const QString error =
        big ? BackgroundCopies::Start(path, target, AtomicWrite::Access::OwnerOnly,
                                      [path](const QString& why) {
                                          LogMessage(QStringLiteral("The backup copy of %1 could not be made: %2")
                                                         .arg(QDir::toNativeSeparators(path), why));
                                      })
            : BackgroundCopies::CopyFlushingLater(path, target, AtomicWrite::Access::OwnerOnly);
    if (!error.isEmpty())
        return false;

    // Let the editor and the tree repaint, and handle a click or key press already waiting.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();

    if (backupPath)
        *backupPath = target;
    return true;
}

bool BackupDiffers(const QString& path)
{
    BackgroundCopies::WaitForAll();
    QFile document(path);
    QFile backup(BackupPathFor(path));
    if (!QFileInfo(path).isFile() || !document.open(QIODevice::ReadOnly) || !backup.open(QIODevice::ReadOnly))
        return true;
    if (document.size() != backup.size())
        return true;
    return !sameContents(document, backup);
}

} // namespace modMain
