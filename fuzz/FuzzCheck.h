#pragma once

#include <QByteArray>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the run when a property a target asserts does not hold; libFuzzer then keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

inline QByteArray toBytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A section or key name as the program uses them: letters, digits, "_" and blanks. Other bytes
// become one of a few letters, so that fuzzed names often meet the ones in the text, in another case.
inline QString fuzzName(FuzzedDataProvider& in)
{
    static const char kFew[] = "aAbBsSkK_1 ";
    QString name;
    for (const char c : in.ConsumeRandomLengthString(12)) {
        const unsigned char b = static_cast<unsigned char>(c);
        name += QLatin1Char(std::isalnum(b) || c == '_' || c == ' ' ? c : kFew[b % (sizeof kFew - 1)]);
    }
    return name.trimmed().isEmpty() ? QStringLiteral("s") : name;
}

// A settings edit drawn from the input, in this order: the key to write or delete, another key to
// watch, the value, whether to delete, and the settings text it starts from.
struct SettingsEdit
{
    QString section;
    QString key;
    QString otherSection;
    QString otherKey;
    QString value;
    bool erase;
    QByteArray ini;
};

inline SettingsEdit fuzzSettingsEdit(FuzzedDataProvider& in)
{
    // Braced initialisation runs in order, so the input is consumed as listed.
    return SettingsEdit{fuzzName(in),
                        fuzzName(in),
                        fuzzName(in),
                        fuzzName(in),
                        QString::fromUtf8(toBytes(in.ConsumeRandomLengthString(64))),
                        in.ConsumeBool(),
                        toBytes(in.ConsumeRemainingBytesAsString())};
}

// True when the program takes the two names for one: blanks around them and letter case ignored.
inline bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// What reading a value back gives: line breaks stored as blanks, blanks around it dropped, and one
// pair of surrounding quotes removed.
inline QString valueReadBack(const QString& written)
{
    QString oneLine = written;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A NUL ends a line's content, and the blanks trimmed off include the end-of-file mark 0x1A.
    QByteArray bytes = oneLine.toUtf8();
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A'; };
    while (!bytes.isEmpty() && blank(bytes.back()))
        bytes.chop(1);
    while (!bytes.isEmpty() && blank(bytes.front()))
        bytes.remove(0, 1);
    if (bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front())
        bytes = bytes.mid(1, bytes.size() - 2);
    return QString::fromUtf8(bytes);
}
