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
#include <cstdlib>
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

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(PYX_KEEP_SANITIZER_NEW)

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Blocks from this size on start on a huge page and are rounded up to whole ones: at most half of
// such a block is padding, and the padding is only memory once it is touched.
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;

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
