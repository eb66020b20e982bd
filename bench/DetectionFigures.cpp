// The cost of finding a big file's encoding: the pass that tells UTF-8 from the rest, and the
// detection on a sample of the start of a file that is not UTF-8, with its decoding after.
#include "BenchSupport.h"
#include "Figures.h"

#include "documents/TextEncoding.h"

#include <QFile>

using namespace BenchSupport;

namespace Figures {

void DetectionFigures(const QString& folder)
{
    const char* utf8Name = "detection, 100 MB of UTF-8";
    const char* legacyName = "detection, 100 MB of Windows-1252";
    const char* decodeName = "detection and decoding, 100 MB of Windows-1252";
    if (!wanted(utf8Name) && !wanted(legacyName) && !wanted(decodeName))
        return;
    const QString path = folder + QStringLiteral("/text100.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    const double baseline = readAndCountMs(path);
    if (wanted(utf8Name))
        row(utf8Name, timeMs([&] { TextEncoding::Detect(text); }), baseline, "ms", "<= reading the file");
    // An accented letter in every line or so makes the text Windows-1252.
    for (qsizetype i = 40; i < text.size(); i += 97)
        if (text[i] != '\n' && text[i] != '\r')
            text[i] = char(0xE9);
    TextEncoding::Encoding found;
    if (wanted(legacyName))
        row(legacyName, timeMs([&] { found = TextEncoding::Detect(text); }), baseline, "ms", "<= reading the file");
    if (wanted(decodeName))
        row(decodeName, timeMs([&] {
                QByteArray shown;
                TextEncoding::Decode(text, TextEncoding::Detect(text), &shown);
            }),
            baseline, "ms", "<= 500 ms: 200 MB/s or more");
}

} // namespace Figures
