#include "Inputs.h"

#include <QFile>
#include <QRandomGenerator>

namespace {
const char kWords[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
                      "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco ";

QByteArray line(QRandomGenerator& random, int length)
{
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

} // namespace BenchInputs
