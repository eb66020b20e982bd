#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte arrays of many megabytes that are about to be written whole (a decoded or encoded text, a
// copy of the editor's text) get their memory on huge pages, as the blocks of operator new do (see
// LargeAllocations.cpp): a page fault per 2 MB instead of one per 4 KB, which for 100 MB is the
// difference between about 30 ms and 300 ms here. Smaller arrays are ordinary ones.
namespace LargeAllocations {

// An array of size bytes whose content is not set yet.
QByteArray Uninitialized(qsizetype size);
// An empty array with room for size bytes, to be appended to.
QByteArray WithRoomFor(qsizetype size);
// A copy of bytes.
QByteArray Copy(QByteArrayView bytes);

} // namespace LargeAllocations
