#pragma once

#include "documents/TextEncoding.h"

#include <QString>

// The encodings the person chose with Reopen with Encoding, one per file, kept in the settings
// (section Encodings) so that the file opens in it again. The newest choices are kept, at most
// kMaxChoices of them.
namespace EncodingChoices {

constexpr int kMaxChoices = 50;

void Remember(const QString& path, TextEncoding::Encoding encoding);
// The encoding chosen for the file; false when none was.
bool Find(const QString& path, TextEncoding::Encoding* encoding);

} // namespace EncodingChoices
