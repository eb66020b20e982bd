#include "documents/EncodingChoices.h"

#include "settings/modSettings.h"

#include <QCryptographicHash>

namespace {

const QString kSection = QStringLiteral("Encodings");

// A key the settings file can hold whatever the path: its hash. The value names the path too, so
// that two paths with the same key are told apart.
QString keyOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString setting(const QString& section, const QString& key)
{
    return modSettings::GetSetting(QString(), section, key);
}

} // namespace

namespace EncodingChoices {

void Remember(const QString& path, TextEncoding::Encoding encoding)
{
    const QString key = keyOf(path);
    // Written again, a choice moves to the end, where the newest are.
    modSettings::SaveSetting(QString(), kSection, key, QString());
    const QString value = QString::fromLatin1(TextEncoding::Key(encoding.kind)) +
                          (encoding.mark ? QStringLiteral("+mark") : QString()) + QLatin1Char('|') + path;
    modSettings::SaveSetting(QString(), kSection, key, value);
    QList<QStringList> entries;
    try {
        entries = modSettings::GetAllSettings(QString(), kSection);
    } catch (const modSettings::SettingsError&) {
        return;
    }
    for (qsizetype i = 0; i + kMaxChoices < entries.size(); ++i)
        modSettings::SaveSetting(QString(), kSection, entries.at(i).value(0), QString());
}

bool Find(const QString& path, TextEncoding::Encoding* encoding)
{
    const QString value = setting(kSection, keyOf(path));
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0 || value.mid(bar + 1) != path)
        return false;
    QString key = value.left(bar);
    const bool mark = key.endsWith(QStringLiteral("+mark"));
    if (mark)
        key.chop(5);
    const TextEncoding::Kind kind = TextEncoding::FromKey(key.toLatin1());
    if (kind == TextEncoding::Kind::AsRead && key != QStringLiteral("as-read"))
        return false;
    *encoding = TextEncoding::Encoding{kind, mark};
    return true;
}

} // namespace EncodingChoices
