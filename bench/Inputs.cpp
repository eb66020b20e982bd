/*
 * Generates the benchmark's input files; each writer seeds its own random generator, so repeated
 * runs write the same bytes. Most text is cut from one word string: line takes a slice of the
 * requested length at a random offset, and the writers join slices with line ends, numbers or
 * record syntax until the size is reached. StrayByteFile and BigFile derive from text files
 * already in the folder, and they and CyrillicFile return an existing file untouched.
 */
#include "Inputs.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {
constexpr qint64 kMB = 1024 * 1024;
const char kWords[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
                      "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco ";

QByteArray line(QRandomGenerator& random, int length)
{
    // The slice must end before the string's terminating zero, so offsets run from 0 up to sizeof
    // - 1 - length, exclusive.
    const int available = int(sizeof(kWords)) - 1 - length;
    return QByteArray(kWords + random.bounded(available), length);
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}
} // namespace

namespace BenchInputs {

QString WriteText(const QString& path, qint64 bytes, const char* lineEnd)
{
    // bounded(41) adds 0 to 40, giving lines of 60 to 100 characters; the loop stops after the
    // line that reaches the size, so the file exceeds bytes by under one line, which the 200
    // reserved bytes cover.
    QRandomGenerator random(42);
    QByteArray data;
    data.reserve(bytes + 200);
    while (data.size() < bytes) {
        data += line(random, 60 + random.bounded(41));
        data += lineEnd;
    }
    writeAll(path, data);
    return path;
}

QString WriteShortLines(const QString& path, int lines)
{
    QRandomGenerator random(7);
    QList<int> order(lines);
    for (int i = 0; i < lines; ++i)
        order[i] = i + 1;
    // Fisher-Yates shuffle of 1..lines; numbers divisible by 3 are later written as "Line" and the
    // rest as "line", so the text mixes cases.
    for (int i = lines - 1; i > 0; --i)
        std::swap(order[i], order[random.bounded(i + 1)]);
    QByteArray data;
    data.reserve(qsizetype(lines) * 14);
    for (int n : order) {
        data += (n % 3 ? "line " : "Line ");
        data += QByteArray::number(n);
        data += '\n';
    }
    writeAll(path, data);
    return path;
}

QString WriteSingleLine(const QString& path, qint64 bytes)
{
    QRandomGenerator random(3);
    QByteArray data;
    data.reserve(bytes + 100);
    while (data.size() < bytes)
        data += line(random, 80);
    // Whole 80-character slices overshoot the size, so the data is cut back to exactly bytes, with
    // no line end.
    data.truncate(bytes);
    writeAll(path, data);
    return path;
}

QString WriteMinified(const QString& path, qint64 bytes)
{
    QRandomGenerator random(5);
    const auto word = [&random] {
        const int length = 3 + random.bounded(8);
        return QByteArray(kWords + random.bounded(int(sizeof(kWords)) - 1 - length), length).trimmed();
    };
    QByteArray data("[");
    data.reserve(bytes + 400);
    for (int id = 0; data.size() < bytes; ++id) {
        if (id > 0)
            data += ',';
        data += "{\"id\":" + QByteArray::number(id) + ",\"name\":\"" + word() + ' ' + word() + "\",\"tags\":[\"" +
                word() + "\",\"" + word() + "\"],\"score\":" + QByteArray::number(random.generateDouble(), 'f', 6) +
                ",\"active\":" + (id % 3 ? "false" : "true") + ",\"url\":\"https://example.com/item/" +
                QByteArray::number(id) + "\"}";
    }
    // Cutting to bytes - 1 and adding ']' makes the file exactly bytes long, even if that cuts
    // into the last record.
    data.truncate(bytes - 1);
    data += ']';
    writeAll(path, data);
    return path;
}

QString WriteWithMatches(const QString& path, qint64 bytes, int matches)
{
    QRandomGenerator random(11);
    QByteArray data;
    data.reserve(bytes + 200);
    const qint64 every = bytes / matches;
    int placed = 0;
    // Matches go at evenly spaced offsets: 10 MB with 100,000 matches gives every = 104, and a
    // line gets " needle" once the data reaches placed * 104; the loop runs past bytes until all
    // are placed.
    while (data.size() < bytes || placed < matches) {
        data += line(random, 60 + random.bounded(20));
        if (placed < matches && data.size() >= placed * every) {
            data += " needle";
            ++placed;
        }
        data += '\n';
    }
    writeAll(path, data);
    return path;
}

// The 50 MB text with one byte of Windows-1252 in its middle, as a big log meets it.
QString StrayByteFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/stray50.txt");
    if (QFileInfo::exists(path))
        return path;
    QFile source(folder + QStringLiteral("/text50.txt"));
    if (!source.open(QIODevice::ReadOnly))
        return path;
    QByteArray data = source.readAll();
    const qsizetype middle = data.indexOf(' ', data.size() / 2);
    // The first blank at or after the middle becomes the single 0xE9 byte; without such a blank
    // the copy is written unchanged.
    if (middle >= 0)
        data[middle] = char(0xE9);
    writeAll(path, data);
    return path;
}

QString CyrillicFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/cyrillic10.txt");
    if (QFileInfo::exists(path))
        return path;
    const QByteArray lines[] = {
        "Съешь же ещё этих мягких французских булок, да выпей чаю.\n",
        "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\n",
        "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\n",
    };
    QByteArray data;
    data.reserve(10 * kMB + 200);
    for (int i = 0; data.size() < 10 * kMB; ++i)
        data += lines[i % 3];
    writeAll(path, data);
    return path;
}

// 950 MB of the 100 MB text repeated, made only when its figures are asked for.
QString BigFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/text950.txt");
    if (QFileInfo::exists(path))
        return path;
    QFile source(folder + QStringLiteral("/text100.txt"));
    QFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return path;
    const QByteArray data = source.readAll();
    // Whole copies go in while they fit, then the remainder: a 100 MB source gives nine copies,
    // 900 MB, and a final 50 MB slice.
    while (target.size() + data.size() <= 950 * kMB)
        target.write(data);
    target.write(data.left(950 * kMB - target.size()));
    return path;
}

} // namespace BenchInputs
