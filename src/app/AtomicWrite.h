#pragma once

#include <QByteArrayView>
#include <QString>

// The one way the program writes a whole file (documents, backups, settings, scratch files):
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file
// is renamed over the target, so a crash or a full disk never leaves a half-written file. An
// existing file keeps its permissions; a file or folder that may not be written is refused.
namespace AtomicWrite {

// Writes data to path. Returns an empty string on success, else a readable reason.
QString WriteFile(const QString& path, QByteArrayView data);
// Writes a copy of the file source to path the same way, reading it in pieces so that a big file
// is never held in memory whole. Returns an empty string on success, else a readable reason.
QString CopyFile(const QString& source, const QString& path);

} // namespace AtomicWrite
