// Large blocks of memory on huge pages.
//
// The editing component keeps a document's text, and for smaller files its styles, in one block
// each, allocated with `new` and filled at once when a file is loaded. On 4 KB pages that is a page
// fault per 4 KB: for a file of 100 MB, 25,600 faults, which here cost more than reading the file.
// Linux gives an anonymous mapping 2 MB pages only where the program asks for them (the machine's
// transparent_hugepage setting "madvise", Debian's default), so every block of several megabytes
// is marked for them before anything touches it. Smaller blocks are left as they are, and the
// memory is still returned with free().
//
// This replaces the global operator new of the whole program, the component's included: it is the
// one place where the component's buffers can be reached before they are first written. Builds
// with AddressSanitizer keep the sanitizer's own operator new.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PYX_KEEP_SANITIZER_NEW
#endif
#endif
#else
#define PYX_KEEP_SANITIZER_NEW
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(PYX_KEEP_SANITIZER_NEW)

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A block this large always holds at least one whole, aligned huge page.
constexpr std::size_t kLargeBlock = 2 * kHugePage;

void adviseHugePages(void* block, std::size_t size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    // Only advice: where the kernel cannot give huge pages the block works as before.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        if (void* block = std::malloc(size ? size : 1)) {
            if (size >= kLargeBlock)
                adviseHugePages(block, size);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

#endif
