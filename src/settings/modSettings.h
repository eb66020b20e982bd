#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The settings store: the INI file Pyx_Dudor.ini in the application folder. Every read goes to the
// file; every write is a locked read-modify-write of the whole file, replaced atomically, so that
// several copies of the program can share it without losing keys.
namespace modSettings {

// A numbered failure raised by GetAllSettings (1001: no entry list, 1002: a badly laid out entry).
struct SettingsError
{
    int number = 0;
    QString description;
};

// The settings file: application folder + "/" + "Pyx_Dudor.ini" (the title with blanks as "_").
QString SettingsFilePath();

// The value of section/key, or defaultValue when the file, section or key is absent. Names match
// without regard to case; a key present with an empty value reads as "". appName is ignored.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());

// Writes section/key = value, creating file, section and key as needed. A null QString (not an
// empty one) deletes the key. Failures are silent. appName is ignored.
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);

// The entries of a section in file order: each row is {key, value}. Throws SettingsError 1001 for a
// missing or empty section, 1002 for an entry without "=".
QList<QStringList> GetAllSettings(const QString& appName, const QString& section);

// Deletes RecentFile1 to RecentFile4 of section RecentFile; other keys stay.
void DeleteRecentFileEntries();

} // namespace modSettings
