#include "documents/TextEncoding.h"

#include "documents/ByteConversions.h"
#include "platform/AsciiRuns.h"

#include <QString>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

// How a file's bytes are shown when they do not name their encoding with a byte-order mark.
namespace {

using TextEncoding::Encoding;
using TextEncoding::Kind;

// Detection looks at the start of a file only: enough for any text, and cheap on a large file.
constexpr qsizetype kSampleBytes = 256 * 1024;

// The start of the file, ending at a line end when the file goes on, so that no character that
// takes several bytes is cut in two.
QByteArrayView sampleOf(QByteArrayView bytes)
{
    if (bytes.size() <= kSampleBytes)
        return bytes;
    const QByteArrayView start = bytes.first(kSampleBytes);
    const qsizetype lineEnd = start.lastIndexOf('\n');
    return lineEnd > 0 ? start.first(lineEnd + 1) : start;
}

// Whether bytes read as UTF-16: not at all, throughout, or but for a broken end or a few broken
// code units (half a surrogate pair), which no decoding gives back.
enum class Utf16Look { No, Yes, Broken };

// Code units of UTF-16, or bytes of UTF-8, that do not decode, beyond which bytes are not taken
// for text in that encoding with a few faults.
constexpr qsizetype kMostStray = 8;

// UTF-16 without a mark: text in it has zero bytes (the high bytes of ASCII characters) on one
// side of its code units far more than on the other, and its code units are valid throughout.
Utf16Look looksUtf16(QByteArrayView bytes, Kind* kind)
{
    // An odd number of bytes: UTF-16 with its last code unit cut short, when the rest reads as it.
    if (bytes.size() % 2)
        return looksUtf16(bytes.chopped(1), kind) == Utf16Look::No ? Utf16Look::No : Utf16Look::Broken;
    // The start of the file, in whole code units; a pair of them may be cut in two at its end.
    const bool whole = bytes.size() <= kSampleBytes;
    const QByteArrayView sample = whole ? bytes : bytes.first(kSampleBytes);
    if (sample.size() < 4)
        return Utf16Look::No;
    qsizetype zeroEven = 0;
    qsizetype zeroOdd = 0;
    for (qsizetype i = 0; i + 1 < sample.size(); i += 2) {
        const bool even = sample[i] == 0;
        const bool odd = sample[i + 1] == 0;
        if (even && odd)
            return Utf16Look::No; // a NUL character: not text
        zeroEven += even;
        zeroOdd += odd;
    }
    // A few zero bytes prove nothing: text has at least four of them, and one in twenty units.
    const qsizetype units = sample.size() / 2;
    const qsizetype least = qMax<qsizetype>(4, units / 20);
    Kind found;
    if (zeroOdd >= least && zeroEven * 10 <= zeroOdd)
        found = Kind::Utf16LE;
    else if (zeroEven >= least && zeroOdd * 10 <= zeroEven)
        found = Kind::Utf16BE;
    else
        return Utf16Look::No;
    // Valid code units, and characters text holds: no control characters but line ends and tabs,
    // nothing unassigned or private. A few broken code units leave UTF-16 text that is broken.
    QByteArray text;
    const bool valid = TextEncoding::Decode(sample, Encoding{found, false}, &text) ||
                       (!whole && TextEncoding::Decode(sample.chopped(2), Encoding{found, false}, &text));
    QString shown;
    if (valid) {
        shown = QString::fromUtf8(text);
    } else {
        QStringDecoder decoder(found == Kind::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        shown = decoder(sample);
        if (shown.count(QChar::ReplacementCharacter) > kMostStray)
            return Utf16Look::No;
    }
    for (const QChar c : shown) {
        const QChar::Category category = c.category();
        if ((category == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') ||
            category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse)
            return Utf16Look::No;
    }
    *kind = found;
    return valid ? Utf16Look::Yes : Utf16Look::Broken;
}

// The bytes of UTF-8 text that are not UTF-8, when there are a few of them (kMostStray at most,
// and no more than the UTF-8 characters beyond ASCII the text holds, of which there is at least
// one); -1 otherwise.
qsizetype strayUtf8Bytes(QByteArrayView bytes)
{
    qsizetype stray = 0;
    qsizetype beyondAscii = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        i += AsciiRuns::PrefixLength(bytes.data() + i, bytes.size() - i);
        if (i == bytes.size())
            break;
        char32_t c = 0;
        if (ByteConversions::NextCodePoint(bytes, i, &c)) {
            ++beyondAscii;
        } else if (++stray > kMostStray) {
            return -1;
        } else {
            ++i;
        }
    }
    return beyondAscii > 0 && stray <= beyondAscii ? stray : -1;
}

// The encoding the detector names, as one of ours.
Kind kindOfDetected(const QByteArray& name)
{
    static const std::pair<const char*, Kind> names[] = {
        {"WINDOWS-1252", Kind::Windows1252}, {"ISO-8859-1", Kind::Windows1252}, {"ISO-8859-15", Kind::Latin9},
        {"WINDOWS-1250", Kind::Windows1250}, {"ISO-8859-2", Kind::Iso8859_2},   {"IBM852", Kind::Dos852},
        {"ISO-8859-16", Kind::Iso8859_16},   {"ISO-8859-3", Kind::Iso8859_3},   {"WINDOWS-1251", Kind::Windows1251},
        {"ISO-8859-5", Kind::Iso8859_5},     {"KOI8-R", Kind::Koi8R},           {"KOI8-U", Kind::Koi8U},
        {"IBM866", Kind::Dos866},            {"WINDOWS-1253", Kind::Windows1253}, {"ISO-8859-7", Kind::Iso8859_7},
        {"WINDOWS-1254", Kind::Windows1254}, {"ISO-8859-9", Kind::Iso8859_9},   {"WINDOWS-1255", Kind::Windows1255},
        {"ISO-8859-8", Kind::Iso8859_8},     {"WINDOWS-1256", Kind::Windows1256}, {"ISO-8859-6", Kind::Iso8859_6},
        {"WINDOWS-1257", Kind::Windows1257}, {"ISO-8859-13", Kind::Iso8859_13}, {"ISO-8859-4", Kind::Iso8859_4},
        {"ISO-8859-10", Kind::Iso8859_10},   {"WINDOWS-1258", Kind::Windows1258}, {"TIS-620", Kind::Iso8859_11},
        {"ISO-8859-11", Kind::Iso8859_11},   {"SHIFT_JIS", Kind::ShiftJis},     {"EUC-JP", Kind::EucJp},
        {"GB18030", Kind::Gb18030},          {"BIG5", Kind::Big5},              {"EUC-KR", Kind::EucKr},
        {"UHC", Kind::EucKr},                {"MAC-ROMAN", Kind::MacRoman},     {"IBM437", Kind::Dos437},
    };
    const QByteArray upper = name.toUpper();
    for (const auto& [detected, kind] : names)
        if (upper == detected)
            return kind;
    return Kind::AsRead;
}

// Encodings that give most bytes the same characters, so that the detector may name either: the
// one whose reading has more letters is taken, the first on a tie (the one most files are in).
const QList<QList<Kind>>& twins()
{
    static const QList<QList<Kind>> lists = {
        {Kind::Windows1252, Kind::Latin9},     {Kind::Koi8R, Kind::Koi8U},
        {Kind::Windows1253, Kind::Iso8859_7},  {Kind::Windows1254, Kind::Iso8859_9},
        {Kind::Windows1255, Kind::Iso8859_8},  {Kind::Windows1256, Kind::Iso8859_6},
        {Kind::Windows1257, Kind::Iso8859_13},
    };
    return lists;
}

const QList<Kind> kEastAsian = {Kind::ShiftJis, Kind::EucJp, Kind::Gb18030, Kind::Big5, Kind::EucKr};

// The encodings to try, most likely first: the detector's, its twins, and for East Asian text
// the other East Asian encodings.
QList<Kind> candidatesFor(Kind detected)
{
    QList<Kind> kinds;
    if (detected == Kind::AsRead)
        return kinds;
    kinds << detected;
    for (const QList<Kind>& list : twins())
        if (list.contains(detected))
            for (Kind twin : list)
                if (!kinds.contains(twin))
                    kinds << twin;
    if (kEastAsian.contains(detected))
        for (Kind other : kEastAsian)
            if (!kinds.contains(other))
                kinds << other;
    return kinds;
}

// How much a reading looks like text: letters count for it, C1 control characters against it.
int letterScore(const QByteArray& text)
{
    int score = 0;
    for (const QChar c : QString::fromUtf8(text)) {
        if (c.unicode() < 0x80)
            continue;
        if (c.isLetter() || c.isMark())
            ++score;
        else if (c.unicode() < 0xA0)
            score -= 5;
    }
    return score;
}

// The sample in the encoding, when it reads and writes back to the same bytes; a sample that ends
// within the file may end within a character, so up to three bytes at its end may be left off.
bool readsAs(QByteArrayView sample, bool wholeFile, Kind kind, QByteArray* text)
{
    const int cut = wholeFile ? 0 : 3;
    for (int left = 0; left <= cut && left < sample.size(); ++left)
        if (TextEncoding::Decode(sample.first(sample.size() - left), Encoding{kind, false}, text))
            return true;
    return false;
}

QByteArray detectorsName(QByteArrayView sample)
{
    std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), sample.data(), size_t(sample.size())) != 0)
        return QByteArray();
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

bool hasC1Controls(const QByteArray& text)
{
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\xC2' && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    return false;
}

// An 8-bit or East Asian encoding for bytes that are not UTF-8; Windows-1252, which reads every
// byte, when nothing fits better, or when the encoding found reads the bytes as Windows-1252
// does (a short text of a few accented letters).
Kind legacyEncoding(QByteArrayView sample, bool wholeFile)
{
    const QList<Kind> candidates = candidatesFor(kindOfDetected(detectorsName(sample)));
    QByteArray western;
    readsAs(sample, wholeFile, Kind::Windows1252, &western);
    Kind best = Kind::Windows1252;
    int bestScore = 0;
    bool found = false;
    for (const Kind kind : candidates) {
        QByteArray text;
        // Text holds no C1 control characters: an encoding that reads them is not the file's.
        if (!readsAs(sample, wholeFile, kind, &text) || hasC1Controls(text))
            continue;
        const auto twinList = std::find_if(twins().begin(), twins().end(), [&](const QList<Kind>& list) {
            return list.contains(best) && list.contains(kind);
        });
        if (found && twinList == twins().end())
            break;
        if (!found && kind != Kind::Windows1252 && kind != Kind::Latin9 && text == western)
            return Kind::Windows1252;
        // Of twins, the one whose reading has more letters; on a tie, the one listed first.
        const int score = letterScore(text);
        if (!found || score > bestScore || (score == bestScore && twinList->indexOf(kind) < twinList->indexOf(best))) {
            best = kind;
            bestScore = score;
            found = true;
        }
    }
    return best;
}

} // namespace

namespace TextEncoding {

bool IsMostlyUtf8(QByteArrayView bytes) { return strayUtf8Bytes(bytes) >= 0; }

Encoding Detect(QByteArrayView bytes, AsRead* why, bool knownUtf8)
{
    if (bytes.startsWith(Mark(Kind::Utf8)))
        return {Kind::Utf8, true};
    if (bytes.startsWith(Mark(Kind::Utf16LE)))
        return {Kind::Utf16LE, true};
    if (bytes.startsWith(Mark(Kind::Utf16BE)))
        return {Kind::Utf16BE, true};
    AsRead cause;
    const QByteArrayView sample = sampleOf(bytes);
    if (sample.contains('\0')) {
        // UTF-16, or no text: NUL bytes outside UTF-16 are kept as read, as is UTF-16 that is broken.
        Kind utf16;
        const Utf16Look look = looksUtf16(bytes, &utf16);
        if (look == Utf16Look::Yes)
            return {utf16, false};
        cause.cause = look == Utf16Look::Broken ? AsReadCause::BrokenUtf16 : AsReadCause::NotText;
    } else if (!knownUtf8 && !IsUtf8(bytes)) {
        // UTF-8 stays as read, a few stray bytes and all.
        const qsizetype stray = strayUtf8Bytes(bytes);
        if (stray < 0)
            return {legacyEncoding(sample, sample.size() == bytes.size()), false};
        cause = AsRead{AsReadCause::StrayBytes, stray};
    }
    if (why)
        *why = cause;
    return {Kind::AsRead, false};
}

AsRead WhyAsRead(QByteArrayView bytes)
{
    if (bytes.startsWith(Mark(Kind::Utf16LE)) || bytes.startsWith(Mark(Kind::Utf16BE)))
        return AsRead{AsReadCause::BrokenUtf16, 0};
    // A UTF-8 mark on bytes that are not UTF-8 throughout: the cause is in the bytes after it.
    const QByteArrayView utf8Mark = Mark(Kind::Utf8);
    AsRead why;
    if (Detect(bytes.startsWith(utf8Mark) ? bytes.sliced(utf8Mark.size()) : bytes, &why).kind == Kind::AsRead)
        return why;
    // Bytes that read in no encoding here, or in one only by a guess: taken for no text.
    return AsRead{AsReadCause::NotText, 0};
}

} // namespace TextEncoding
