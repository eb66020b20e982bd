#pragma once
// Runs of ASCII in bytes: most text is ASCII, so every pass over a file's bytes (loading it,
// checking its UTF-8, decoding it) skips those runs a block at a time.
#include <cstddef>

namespace AsciiRuns {

// How many bytes from the start of `data` are ASCII (below 0x80), counted 32 and then eight
// bytes at a time.
std::ptrdiff_t PrefixLength(const char* data, std::ptrdiff_t size);

} // namespace AsciiRuns
