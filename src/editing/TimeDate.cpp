#include "editing/TimeDate.h"

namespace {

bool isPatternLetter(QChar c) { return c.isLetter() && c.unicode() < 128; }

// A time format without its time-zone field ('t' runs outside quotes) and the blanks around it:
// the pane shows the local time, which needs no zone name.
QString withoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            while (i + 1 < format.size() && (format.at(i + 1) == QLatin1Char('t') || format.at(i + 1).isSpace()))
                ++i;
            continue;
        }
        result.append(c);
    }
    return result.trimmed();
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

namespace TimeDate {

QString TimeSeparator(const QLocale& locale)
{
    // The short time form puts the separator right after the hours ("HH:mm", "H.mm").
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    int i = 0;
    while (i < format.size() && format.at(i) != QLatin1Char('h') && format.at(i) != QLatin1Char('H'))
        ++i;
    while (i < format.size() && (format.at(i) == QLatin1Char('h') || format.at(i) == QLatin1Char('H')))
        ++i;
    QString separator;
    for (; i < format.size() && !isPatternLetter(format.at(i)) && format.at(i) != QLatin1Char('\''); ++i)
        separator.append(format.at(i));
    // A form that spells the hours out in words ("HH 'h' mm") has no separator to copy.
    return separator.trimmed().isEmpty() ? QStringLiteral(":") : separator;
}

QString Text(Form form, const QDateTime& at, const QLocale& locale)
{
    const QTime time = at.time();
    const QDate date = at.date();
    const QString separator = TimeSeparator(locale);
    switch (form) {
    case Form::Default:
        return twoDigits(time.hour()) + separator + twoDigits(time.minute()) + separator + twoDigits(time.second()) +
               QLatin1Char(' ') + twoDigits(date.day()) + QLatin1Char('-') + twoDigits(date.month()) +
               QLatin1Char('-') + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    case Form::LongDate:
        return locale.toString(date, QLocale::LongFormat);
    case Form::ShortDate:
        return locale.toString(date, QLocale::ShortFormat);
    case Form::LongTime:
        return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    case Form::ShortTime:
        return twoDigits(time.hour()) + separator + twoDigits(time.minute());
    }
    return QString();
}

} // namespace TimeDate
