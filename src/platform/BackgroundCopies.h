#pragma once

#include "platform/AtomicWrite.h"

#include <QString>

#include <functional>

// Copies of big files made on a thread of their own, one after another in the order they were
// asked for, so that the window goes on while the bytes are copied and flushed to disk. The source
// is opened by the caller's thread before Start returns: the copy is of the file that had the name
// then, even if it is replaced by another under the same name meanwhile. Whoever reads, deletes or
// rewrites in place what a copy may be reading or writing waits first (WaitForAll).
namespace BackgroundCopies {

// Starts copying source to path as AtomicWrite::CopyFile does. Returns an empty string once the
// copy is under way, else why the source cannot be read (nothing was started). failed is called
// on the thread that started the copy, with the reason, should the copy not be put in place.
QString Start(const QString& source, const QString& path, AtomicWrite::Access access,
              std::function<void(const QString&)> failed);

// Copies source to path as AtomicWrite::CopyFile does, all of it before returning, and leaves
// flushing the copy to disk to the copying thread: the copy is whole for anyone who reads it once
// this returns; only a crash of the machine within moments may lose it, while source is still on
// disk. Returns an empty string on success, else a readable reason.
QString CopyFlushingLater(const QString& source, const QString& path, AtomicWrite::Access access);

// Waits until every copy started has been put in place or has failed.
void WaitForAll();

} // namespace BackgroundCopies
