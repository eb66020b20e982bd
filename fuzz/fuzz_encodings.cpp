// A document's bytes, whatever they are, through the encodings: whenever they decode to text, that
// text encodes to exactly the same bytes, so a document opened and saved is never changed. The
// same bytes read as a journal of unsaved edits never read past their end, and the edits they hold
// apply or are refused, never more.
#include "FuzzCheck.h"

#include "documents/JournalFile.h"
#include "documents/ByteConversions.h"
#include "documents/TextEncoding.h"

namespace {

void roundTrip(const QByteArray& bytes, TextEncoding::Encoding encoding)
{
    QByteArray text;
    if (!TextEncoding::Decode(bytes, encoding, &text))
        return;
    QByteArray back;
    FUZZ_CHECK(TextEncoding::Encode(text, encoding, &back));
    FUZZ_CHECK(back == bytes);
}

void journal(const QByteArray& bytes)
{
    const JournalFile::Contents contents = JournalFile::Read(bytes);
    FUZZ_CHECK(contents.wholeBytes <= bytes.size());
    if (!contents.valid)
        return;
    QByteArray text = bytes.left(64);
    JournalFile::Apply(contents.edits, &text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The fast check of UTF-8 agrees with reading the bytes a code point at a time.
    bool everyCodePoint = true;
    for (qsizetype i = 0; i < bytes.size() && everyCodePoint;) {
        char32_t c = 0;
        everyCodePoint = ByteConversions::NextCodePoint(bytes, i, &c);
    }
    FUZZ_CHECK(TextEncoding::IsUtf8(bytes) == everyCodePoint);
    // What opening does: the detected encoding always shows the bytes, as text or as read.
    TextEncoding::AsRead why;
    const TextEncoding::Encoding detected = TextEncoding::Detect(bytes, &why);
    // Bytes kept as read give the same cause however they came to be shown so; a few stray bytes
    // are a few.
    if (detected.kind == TextEncoding::Kind::AsRead)
        FUZZ_CHECK(TextEncoding::WhyAsRead(bytes) == why);
    FUZZ_CHECK(why.strayBytes >= 0 && why.strayBytes <= 8);
    QByteArray shown;
    FUZZ_CHECK(TextEncoding::Decode(bytes, detected, &shown) || detected.kind != TextEncoding::Kind::Windows1252);
    roundTrip(bytes, detected);
    for (const TextEncoding::Kind kind : TextEncoding::Choices())
        for (const bool mark : {false, true})
            roundTrip(bytes, TextEncoding::Encoding{kind, mark});
    journal(bytes);
    return 0;
}
