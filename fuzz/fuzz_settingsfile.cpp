// The settings store over a real settings file holding any bytes: lookups return a value or the
// default, GetAllSettings returns rows or fails with 1001 or 1002, a saved value reads back and
// the other keys survive the rewrite of the file.
#include "FuzzCheck.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kApp = QStringLiteral("Pyx Dudor");
// No value read from the file holds a line break, so this default never meets a stored value.
const QString kAbsent = QStringLiteral("\n");

QTemporaryDir* g_folder = nullptr;

// What GetAllSettings gives for a section: its rows, or the number of its failure.
struct AllSettings
{
    QList<QStringList> rows;
    int error = 0;
    bool operator==(const AllSettings& other) const { return rows == other.rows && error == other.error; }
};

AllSettings allSettings(const QString& section)
{
    AllSettings result;
    try {
        result.rows = modSettings::GetAllSettings(kApp, section);
        FUZZ_CHECK(!result.rows.isEmpty());
        for (const QStringList& row : result.rows)
            FUZZ_CHECK(row.size() == 2);
    } catch (const modSettings::SettingsError& e) {
        FUZZ_CHECK(e.number == 1001 || e.number == 1002);
        FUZZ_CHECK(!e.description.isEmpty());
        result.error = e.number;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_folder = new QTemporaryDir;
    AppPaths::SetApplicationFolder(g_folder->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto [section, key, otherSection, otherKey, value, erase, ini] = fuzzSettingsEdit(in);

    const QString path = modSettings::SettingsFilePath();
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(ini) == ini.size());
    file.close();

    const QString before = modSettings::GetSetting(kApp, section, key, kAbsent);
    const AllSettings sectionBefore = allSettings(section);
    // A key that can be read sits in a section that has entries.
    if (before != kAbsent)
        FUZZ_CHECK(sectionBefore.error != 1001);
    const QString otherBefore = modSettings::GetSetting(kApp, otherSection, otherKey, kAbsent);
    const AllSettings otherSectionBefore = allSettings(otherSection);

    modSettings::SaveSetting(kApp, section, key, erase ? QString() : value);
    if (!erase) {
        FUZZ_CHECK(modSettings::GetSetting(kApp, section, key, kAbsent) == valueReadBack(value));
        FUZZ_CHECK(allSettings(section).error != 1001);
    } else if (before == kAbsent) {
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        FUZZ_CHECK(file.readAll() == ini);
        file.close();
    }
    if (!sameName(section, otherSection) || !sameName(key, otherKey))
        FUZZ_CHECK(modSettings::GetSetting(kApp, otherSection, otherKey, kAbsent) == otherBefore);
    if (!sameName(section, otherSection))
        FUZZ_CHECK(allSettings(otherSection) == otherSectionBefore);
    return 0;
}
