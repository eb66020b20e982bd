#include "settings/modSettings.h"

#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "settings/IniText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <functional>

namespace {

// A settings file larger than this is no settings file: it reads as empty and is never rewritten,
// so that a stray huge file cannot exhaust memory.
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

// A write holds the lock for milliseconds; waiting longer than this means something is wrong, and
// the write is dropped as any failed settings write is.
constexpr int kLockWaitMs = 5000;
constexpr int kLockRetryMs = 2;

// A lock left by a crashed copy is cleared at once (its process is gone); one older than this is
// taken as left over even when its process id has been reused.
constexpr int kStaleLockMs = 30000;
// A lock file without a process id in it, older than this, was left by a copy killed while taking it.
constexpr int kNamelessLockMs = 1000;

const int kNoEntryList = 1001;
const int kBadEntry = 1002;

enum class ReadResult { Missing, Read, Unusable };

ReadResult readSettingsFile(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Missing;
    // Only a regular file of sane size is read; a folder or a device in its place reads as empty.
    if (!info.isFile() || info.size() > kMaxFileSize)
        return ReadResult::Unusable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unusable;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? ReadResult::Read : ReadResult::Unusable;
}

QByteArray readForLookup()
{
    QByteArray bytes;
    if (readSettingsFile(modSettings::SettingsFilePath(), &bytes) != ReadResult::Read)
        return QByteArray();
    return bytes;
}

// QLockFile's own waiting backs off from 100 ms upwards, far longer than a write holds the lock,
// so the wait is a loop of short sleeps instead. Each attempt still clears a stale lock.
bool takeLock(QLockFile& lock, const QString& lockPath)
{
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || waited.elapsed() > kLockWaitMs)
            return false;
        // A copy killed between creating the lock and writing its process id into it leaves a
        // lock that names nobody; once it is older than a write could take, nobody holds it.
        qint64 pid = 0;
        QString host, application;
        const QFileInfo info(lockPath);
        if (!lock.getLockInfo(&pid, &host, &application) && info.exists() &&
            info.lastModified().msecsTo(QDateTime::currentDateTime()) > kNamelessLockMs)
            lock.removeStaleLockFile();
        QThread::msleep(kLockRetryMs);
    }
    return true;
}

// One read-modify-write of the whole settings file, under the lock file that every copy of the
// program takes, so that two copies writing different keys at once keep both.
void modifySettings(const std::function<QByteArray(const QByteArray&)>& change)
{
    const QString path = modSettings::SettingsFilePath();
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!takeLock(lock, path + QStringLiteral(".lock")))
        return;

    QByteArray before;
    const ReadResult read = readSettingsFile(path, &before);
    // A file that exists but cannot be read must not be replaced by one holding a single key.
    if (read == ReadResult::Unusable)
        return;
    const QByteArray after = change(before);
    if (after == before)
        return;
    // A failed write is silent: the caller has nothing to do about a lost setting.
    AtomicWrite::WriteFile(path, after);
}

} // namespace

namespace modSettings {

QString SettingsFilePath()
{
    QString name = AppPaths::ApplicationTitle();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return AppPaths::InApplicationFolder(name + QStringLiteral(".ini"));
}

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    Q_UNUSED(appName);
    return IniText::Value(readForLookup(), section, key).value_or(defaultValue);
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    Q_UNUSED(appName);
    modifySettings([&](const QByteArray& ini) { return IniText::WithValue(ini, section, key, value); });
}

QList<QStringList> GetAllSettings(const QString& appName, const QString& section)
{
    Q_UNUSED(appName);
    const QStringList entries = IniText::SectionEntries(readForLookup(), section);
    if (entries.isEmpty())
        throw SettingsError{kNoEntryList,
                            QStringLiteral("Error in module: modSettings, at level: GetAllSettings")};

    QList<QStringList> rows;
    rows.reserve(entries.size());
    for (const QString& entry : entries) {
        QString key;
        QString value;
        if (!IniText::SplitEntry(entry, &key, &value))
            throw SettingsError{
                kBadEntry, QStringLiteral("This error is most probably due to a badly laid out INI file.\r\n"
                                          "\tINI files should be in the form:\r\n"
                                          "\t\t[Section]\r\n"
                                          "\t\tkey = value")};
        rows.append(QStringList{key, value});
    }
    return rows;
}

void DeleteRecentFileEntries()
{
    // The four deletions are one rewrite of the file, so no other copy sees the list half cleared.
    modifySettings([](QByteArray ini) {
        for (int i = 1; i <= 4; ++i)
            ini = IniText::WithValue(ini, QStringLiteral("RecentFile"), QStringLiteral("RecentFile%1").arg(i),
                                     QString());
        return ini;
    });
}

} // namespace modSettings
