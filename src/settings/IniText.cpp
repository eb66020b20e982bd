#include "settings/IniText.h"

#include <QByteArrayView>

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// One line of the text: where its content starts, its length, and the length of its line end.
struct Line
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype endLength = 0;
    qsizetype end() const { return start + length; }
    qsizetype next() const { return start + length + endLength; }
};

// Walks the lines of an INI text one at a time, after any byte-order mark.
class LineReader
{
public:
    explicit LineReader(const QByteArray& ini)
        : m_ini(ini), m_pos(ini.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0)
    {
    }

    bool next(Line* line)
    {
        const qsizetype size = m_ini.size();
        if (m_pos >= size)
            return false;
        const char* data = m_ini.constData();
        qsizetype i = m_pos;
        while (i < size && data[i] != '\r' && data[i] != '\n')
            ++i;
        line->start = m_pos;
        line->length = i - m_pos;
        if (i == size)
            line->endLength = 0;
        else
            line->endLength = (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        m_pos = line->next();
        return true;
    }

    QByteArrayView text(const Line& line) const
    {
        return QByteArrayView(m_ini.constData() + line.start, line.length);
    }

private:
    const QByteArray& m_ini;
    qsizetype m_pos;
};

enum class Kind { Blank, Comment, Section, Entry };

// What one line holds: a section name, or an entry's trimmed key and value.
struct Parsed
{
    Kind kind = Kind::Blank;
    QByteArrayView name;
    QByteArrayView value;
    bool hasEquals = false;
};

Parsed parse(QByteArrayView text)
{
    Parsed p;
    text = text.trimmed();
    if (text.isEmpty())
        return p;
    if (text.front() == ';') {
        p.kind = Kind::Comment;
        return p;
    }
    if (text.front() == '[') {
        // A header without its closing bracket is read as an entry, as the profile reader does.
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = text.sliced(1, close - 1).trimmed();
            return p;
        }
    }
    p.kind = Kind::Entry;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        p.name = text;
        return p;
    }
    p.hasEquals = true;
    p.name = text.first(equals).trimmed();
    p.value = text.sliced(equals + 1).trimmed();
    return p;
}

bool sameName(QByteArrayView bytes, const QString& name)
{
    // A name of n UTF-16 units takes n to 3n bytes in UTF-8 (a bad byte decodes to one unit), so
    // a long junk line is ruled out without decoding it.
    if (bytes.size() < name.size() || bytes.size() > 3 * name.size())
        return false;
    return QString::fromUtf8(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

// Where a key sits: its section, the line a new key would follow, and the key's own line.
struct Location
{
    bool sectionFound = false;
    Line insertAfter;
    bool keyFound = false;
    Line keyLine;
    Parsed keyParsed;
};

Location locate(const QByteArray& ini, const QString& section, const QString& key)
{
    Location at;
    LineReader reader(ini);
    Line line;
    bool inSection = false;
    while (reader.next(&line)) {
        const Parsed p = parse(reader.text(line));
        if (p.kind == Kind::Section) {
            // Only the first section of a name counts; a later duplicate is never looked at.
            if (inSection)
                break;
            if (sameName(p.name, section)) {
                inSection = true;
                at.sectionFound = true;
                at.insertAfter = line;
            }
        } else if (inSection && p.kind == Kind::Entry) {
            at.insertAfter = line;
            if (p.hasEquals && sameName(p.name, key)) {
                at.keyFound = true;
                at.keyLine = line;
                at.keyParsed = p;
                break;
            }
        }
    }
    return at;
}

QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

bool endsWithLineEnd(const QByteArray& ini)
{
    return ini.endsWith('\n') || ini.endsWith('\r');
}

} // namespace

namespace IniText {

std::optional<QString> Value(const QByteArray& ini, const QString& section, const QString& key)
{
    const Location at = locate(ini, section.trimmed(), key.trimmed());
    if (!at.keyFound)
        return std::nullopt;
    return QString::fromUtf8(unquoted(at.keyParsed.value));
}

QByteArray WithValue(const QByteArray& ini, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    const Location at = locate(ini, sectionName, keyName);

    if (value.isNull()) {
        if (!at.keyFound)
            return ini;
        return ini.left(at.keyLine.start) + ini.mid(at.keyLine.next());
    }

    // A line break in the value would start a new line of the file; it is stored as a blank.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray valueBytes = oneLine.toUtf8();

    if (at.keyFound) {
        // The key keeps the spelling it has in the file; only the rest of its line changes.
        const QByteArray entry = at.keyParsed.name.toByteArray() + '=' + valueBytes;
        return ini.left(at.keyLine.start) + entry + ini.mid(at.keyLine.end());
    }

    const QByteArray eol = LineEnd(ini);
    const QByteArray entry = keyName.toUtf8() + '=' + valueBytes + eol;
    if (at.sectionFound) {
        QByteArray out = ini.left(at.insertAfter.next());
        if (at.insertAfter.endLength == 0)
            out += eol;
        out += entry;
        out += ini.mid(at.insertAfter.next());
        return out;
    }

    QByteArray out = ini;
    if (!out.isEmpty() && out != kByteOrderMark && !endsWithLineEnd(out))
        out += eol;
    out += '[' + sectionName.toUtf8() + ']' + eol + entry;
    return out;
}

QStringList SectionEntries(const QByteArray& ini, const QString& section)
{
    const QString sectionName = section.trimmed();
    QStringList entries;
    LineReader reader(ini);
    Line line;
    bool inSection = false;
    while (reader.next(&line)) {
        const QByteArrayView text = reader.text(line);
        const Parsed p = parse(text);
        if (p.kind == Kind::Section) {
            if (inSection)
                break;
            inSection = sameName(p.name, sectionName);
        } else if (inSection && p.kind == Kind::Entry) {
            entries << QString::fromUtf8(text.trimmed());
        }
    }
    return entries;
}

bool SplitEntry(const QString& entry, QString* key, QString* value)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    *key = entry.left(equals).trimmed();
    *value = entry.mid(equals + 1).trimmed();
    return true;
}

QByteArray LineEnd(const QByteArray& ini)
{
    for (qsizetype i = 0; i < ini.size(); ++i) {
        if (ini.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (ini.at(i) == '\r')
            return (i + 1 < ini.size() && ini.at(i + 1) == '\n') ? QByteArrayLiteral("\r\n")
                                                                 : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

} // namespace IniText
