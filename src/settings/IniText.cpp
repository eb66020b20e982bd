#include "settings/IniText.h"

#include <QByteArrayView>

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LeMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BeMark("\xFE\xFF");

// Blanks around names and values: the C blanks, and the end-of-file mark 0x1A, which the profile
// reader skips as it skips a blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A line's content ends at its first NUL byte, as the profile reader's C strings do.
QByteArrayView content(QByteArrayView line)
{
    const qsizetype nul = line.indexOf('\0');
    return nul < 0 ? line : line.first(nul);
}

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
        return content(QByteArrayView(m_ini.constData() + line.start, line.length));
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
    text = trimmed(text);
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
            p.name = trimmed(text.sliced(1, close - 1));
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
    p.name = trimmed(text.first(equals));
    p.value = trimmed(text.sliced(equals + 1));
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

namespace {

enum class Form { Bytes, Utf16Le, Utf16Be };

QByteArray fromUtf16(const QByteArray& ini, Form form);
QByteArray toUtf16(const QByteArray& utf8, Form form, const QByteArray& original);

// A file with a UTF-16 mark is UTF-16 when its text gives its bytes back; otherwise (a second mark
// right after the first, which decoding takes away) it is kept as bytes. A unit that is half of a
// pair alone is carried through as it is (see fromUtf16): judged by such a unit, a file would be
// edited as bytes and could read as UTF-16 after the edit, losing the value just written.
Form formOf(const QByteArray& ini)
{
    Form form = Form::Bytes;
    if (ini.startsWith(kUtf16LeMark))
        form = Form::Utf16Le;
    else if (ini.startsWith(kUtf16BeMark))
        form = Form::Utf16Be;
    if (form != Form::Bytes && toUtf16(fromUtf16(ini, form), form, ini) != ini)
        return Form::Bytes;
    return form;
}

// The three bytes UTF-8 would give a lone surrogate unit (ED A0..BF 80..BF): never valid UTF-8, so
// the reader keeps them as they are, and the writer turns them back into the unit.
bool isSurrogateBytes(const char* data, qsizetype left)
{
    const auto byte = [data](int i) { return static_cast<uchar>(data[i]); };
    return left >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF && byte(2) >= 0x80 && byte(2) <= 0xBF;
}

// A UTF-16 settings file is read and edited as UTF-8 text and written back in its own form, so that
// no 8-bit text is ever appended to it. A last odd byte is kept as it was.
QByteArray fromUtf16(const QByteArray& ini, Form form)
{
    const qsizetype units = (ini.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const uchar* data = reinterpret_cast<const uchar*>(ini.constData()) + 2;
    for (qsizetype i = 0; i < units; ++i) {
        const uchar a = data[2 * i];
        const uchar b = data[2 * i + 1];
        text[i] = QChar(form == Form::Utf16Le ? ushort(a | b << 8) : ushort(b | a << 8));
    }
    QByteArray utf8;
    utf8.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            utf8 += text.mid(i, 2).toUtf8();
            ++i;
        } else if (unit.isSurrogate()) {
            const ushort u = unit.unicode();
            utf8 += char(0xE0 | (u >> 12));
            utf8 += char(0x80 | ((u >> 6) & 0x3F));
            utf8 += char(0x80 | (u & 0x3F));
        } else {
            utf8 += QString(unit).toUtf8();
        }
    }
    return utf8;
}

QByteArray toUtf16(const QByteArray& utf8, Form form, const QByteArray& original)
{
    // Lone surrogates come back as the units they were; the rest is decoded as UTF-8.
    QString text;
    text.reserve(utf8.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        if (!isSurrogateBytes(utf8.constData() + i, utf8.size() - i)) {
            ++i;
            continue;
        }
        text += QString::fromUtf8(utf8.constData() + from, i - from);
        const auto byte = [&utf8, i](int k) { return ushort(static_cast<uchar>(utf8.at(i + k))); };
        text += QChar(ushort((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)));
        i += 3;
        from = i;
    }
    text += QString::fromUtf8(utf8.constData() + from, utf8.size() - from);
    QByteArray out(form == Form::Utf16Le ? kUtf16LeMark.toByteArray() : kUtf16BeMark.toByteArray());
    out.reserve(2 + 2 * text.size() + 1);
    for (const QChar unit : text) {
        const ushort u = unit.unicode();
        const char low = char(u & 0xFF);
        const char high = char(u >> 8);
        if (form == Form::Utf16Le)
            out.append(low).append(high);
        else
            out.append(high).append(low);
    }
    if (original.size() % 2 == 1)
        out.append(original.back());
    return out;
}

// Length of the valid UTF-8 sequence at data[0], or 0 when it is not one.
int validSequence(const uchar* data, qsizetype left)
{
    const uchar lead = data[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar min = 0x80;
    uchar max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            min = 0xA0; // no overlong forms
        if (lead == 0xED)
            max = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            min = 0x90;
        if (lead == 0xF4)
            max = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (left < length || data[1] < min || data[1] > max)
        return 0;
    for (int i = 2; i < length; ++i)
        if (data[i] < 0x80 || data[i] > 0xBF)
            return 0;
    return length;
}

constexpr ushort kEscapeBase = 0xDC00;

} // namespace

namespace IniText {

QString DecodeBytes(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const uchar* data = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = validSequence(data + i, bytes.size() - i);
        if (length == 0) {
            text += QChar(ushort(kEscapeBase | data[i]));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.sliced(i, length));
            i += length;
        }
    }
    return text;
}

QByteArray EncodeText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes += text.mid(i, 2).toUtf8();
            ++i;
        } else if (unit.isLowSurrogate() && unit.unicode() >= kEscapeBase + 0x80 &&
                   unit.unicode() <= kEscapeBase + 0xFF) {
            bytes += char(unit.unicode() & 0xFF);
        } else {
            bytes += QString(unit).toUtf8();
        }
    }
    return bytes;
}

std::optional<QString> Value(const QByteArray& ini, const QString& section, const QString& key)
{
    if (const Form form = formOf(ini); form != Form::Bytes)
        return Value(fromUtf16(ini, form), section, key);
    const Location at = locate(ini, section.trimmed(), key.trimmed());
    if (!at.keyFound)
        return std::nullopt;
    return DecodeBytes(unquoted(at.keyParsed.value));
}

QByteArray WithValue(const QByteArray& ini, const QString& section, const QString& key, const QString& value)
{
    if (const Form form = formOf(ini); form != Form::Bytes)
        return toUtf16(WithValue(fromUtf16(ini, form), section, key, value), form, ini);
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
    const QByteArray valueBytes = EncodeText(oneLine);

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
    if (const Form form = formOf(ini); form != Form::Bytes)
        return SectionEntries(fromUtf16(ini, form), section);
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
            entries << IniText::DecodeBytes(trimmed(text));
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
