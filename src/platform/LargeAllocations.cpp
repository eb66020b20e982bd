// Large blocks of memory on huge pages.
//
// The editing component keeps a document's text, and for smaller files its styles, in one block
// each, allocated with `new` and filled at once when a file is loaded. On 4 KB pages that is a page
// fault per 4 KB: for a file of 100 MB, 25,600 faults, which here cost more than reading the file.
// Linux gives an anonymous mapping 2 MB pages only where the program asks for them (the machine's
// transparent_hugepage setting "madvise", Debian's default), so every block of a megabyte or more
// is placed on them before anything touches it. Smaller blocks are left as they are, and every
// block is still returned with free().
//
// This replaces the global operator new of the whole program, the component's included: it is the
// one place where the component's buffers can be reached before they are first written. Builds
// with AddressSanitizer keep the sanitizer's own operator new.
//
// Byte arrays (QByteArray) are allocated by the toolkit with malloc; those of a megabyte or more
// that are about to be filled whole are made by the functions here, which ask for huge pages for
// the 2 MB stretches that lie wholly inside them.
#include "platform/LargeAllocations.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define PYX_KEEP_SANITIZER_NEW
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PYX_KEEP_SANITIZER_NEW
#endif
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Blocks from this size on start on a huge page and are rounded up to whole ones: at most half of
// such a block is padding, and the padding is only memory once it is touched. Byte arrays from
// this size on have the huge pages inside them asked for.
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;

} // namespace

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(PYX_KEEP_SANITIZER_NEW)

namespace {

void* allocate(std::size_t size)
{
    if (size < kLargeBlock)
        return std::malloc(size ? size : 1);
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* block = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where the kernel cannot give huge pages the block works as before.
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (void* block = allocate(size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

#endif

namespace {

// Before anything touches them: a page that was already written stays as it is.
void adviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] qsizetype size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (std::size_t(size) < kLargeBlock)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(size)) & ~std::uintptr_t(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace

namespace LargeAllocations {

QByteArray Uninitialized(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    adviseHugePages(bytes.data(), size);
    return bytes;
}

QByteArray WithRoomFor(qsizetype size)
{
    QByteArray bytes = Uninitialized(size);
    // Shortening keeps the memory: appending up to size neither moves nor grows it.
    bytes.resize(0);
    return bytes;
}

QByteArray Copy(QByteArrayView bytes)
{
    QByteArray copy = Uninitialized(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(copy.data(), bytes.data(), size_t(bytes.size()));
    return copy;
}

} // namespace LargeAllocations
