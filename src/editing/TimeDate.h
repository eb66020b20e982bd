#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The texts that Edit > Time/Date inserts, as plain functions of a moment and a locale.
namespace TimeDate {

enum class Form {
    // "hh:mm:ss dd-mm-yyyy": 24-hour time with the locale's time separator, then the date.
    Default,
    LongDate,
    ShortDate,
    // The locale's long time form, without a time-zone name.
    LongTime,
    // Hours and minutes, 24-hour, with the locale's time separator.
    ShortTime,
};

// The text of `at` in one of the forms.
QString Text(Form form, const QDateTime& at, const QLocale& locale = QLocale());

// The locale's time separator: what stands between the hours and the minutes (":" in most).
QString TimeSeparator(const QLocale& locale);

} // namespace TimeDate
