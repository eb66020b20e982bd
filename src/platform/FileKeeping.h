#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>

// The two ways a whole file is written, below AtomicWrite's checks: a new file put in the old
// one's place, taking over what the old one was (owner, group, mode, extended attributes), or the
// old file rewritten where it stands.
namespace FileKeeping {

// Writes the file's new content from its start; returns an empty string, or why it could not.
using Fill = std::function<QString(QFileDevice&)>;
Fill WriteBytes(QByteArrayView data);

struct Outcome {
    QString error;
    // Set instead of writing when mustKeep was asked and a replace would change what the file is.
    bool needsInPlace = false;
};

// Who may read a file the program writes: a document keeps the mode it has (a new one gets the
// usual mode of a new file); a file of the program's own (settings, backup and recovery copies,
// scratch files) is readable by its owner only, whatever the mode it had.
enum class Access { AsItWas, OwnerOnly };

// When what is written reaches the disk: before the write returns, or later (the system's own
// time, or FlushToDisk). Either way the file is whole and in place when the write returns, so a
// crash of the program never finds it half-written; after a crash of the machine a file written
// for later may hold nothing. Only copies whose source stays on disk are written for later.
enum class Flush { Now, Later };

// Writes a new file beside path (shown: the name for messages), syncs it and renames it over path.
// An existing file's owner, group, mode bits (as access allows) and extended attributes go to the
// new one. When one of them cannot be given to it, or the file has other hard links, mustKeep
// leaves everything untouched and asks for a rewrite in place; without it the file is replaced all
// the same.
Outcome Replace(const QString& path, const QString& shown, const Fill& fill, bool mustKeep,
                Access access = Access::AsItWas, Flush flush = Flush::Now);

// Sends the file's data, and its entry in its folder, to the disk. Nothing is reported: a file
// that is gone or cannot be opened has nothing left to flush.
void FlushToDisk(const QString& path);

struct Rewritten {
    QString error;
    // Set when the write failed after the file's bytes had been changed.
    bool touched = false;
};

// Rewrites the existing file in place: its new content from the start, cut to its new length and
// synced to disk. The file stays the same file, with its owner, mode and links.
Rewritten Rewrite(const QString& path, const QString& shown, const Fill& fill);

} // namespace FileKeeping
