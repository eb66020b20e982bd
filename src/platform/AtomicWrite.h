#pragma once

#include "platform/FileKeeping.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

// The one way the program writes a whole file (documents, backups, settings, scratch files):
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file
// is renamed over the target, so a crash or a full disk never leaves a half-written file. An
// existing file keeps its owner, group, mode bits and extended attributes as far as this user may
// set them; a file or folder that may not be written is refused.
namespace AtomicWrite {

// Who may read what is written: as the file was (a new one as new files are), or its owner only,
// for the copies the program keeps of a person's text (backup and recovery copies, scratch files).
using Access = FileKeeping::Access;
// When the bytes written reach the disk (see FileKeeping::Flush).
using Flush = FileKeeping::Flush;

// Writes data to path. Returns an empty string on success, else a readable reason.
QString WriteFile(const QString& path, QByteArrayView data, Access access = Access::AsItWas);
// Writes a copy of the file source to path the same way, reading it in pieces so that a big file
// is never held in memory whole. Returns an empty string on success, else a readable reason.
QString CopyFile(const QString& source, const QString& path, Access access = Access::AsItWas,
                 Flush flush = Flush::Now);
// The same for a file already open for reading, copied from its start.
QString CopyOpenFile(QFile& from, const QString& path, Access access = Access::AsItWas,
                     Flush flush = Flush::Now);

struct DocumentWrite {
    // Empty on success, else a readable reason.
    QString error;
    // Set when the write failed after the file had been changed: the copy of the file as it was.
    QString keptCopy;
};

// Writes a document the person chose, keeping what the file is on disk. Where a replace would lose
// something (a file with other hard links, an owner or group this user cannot give a new file, a
// folder that may not be written while the file may), the file is rewritten in place instead:
// first a copy of it as it is goes to backupPath, then the file is rewritten and synced, and the
// copy is removed. A failure after the file was touched leaves that copy and names it.
DocumentWrite WriteDocument(const QString& path, QByteArrayView data, const QString& backupPath);

} // namespace AtomicWrite
