// The INI text reader and editor over any text: a write reads back, deleting a key leaves the rest,
// and the entries of every other section survive a write unchanged.
#include "FuzzCheck.h"

#include "settings/IniText.h"

namespace {

void readsAnything(const QByteArray& ini, const QString& section, const QString& key)
{
    const QByteArray eol = IniText::LineEnd(ini);
    FUZZ_CHECK(eol == "\r\n" || eol == "\n" || eol == "\r");
    if (const auto value = IniText::Value(ini, section, key))
        FUZZ_CHECK(!IniText::SectionEntries(ini, section).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto [section, key, otherSection, otherKey, value, erase, ini] = fuzzSettingsEdit(in);

    readsAnything(ini, section, key);
    const auto before = IniText::Value(ini, section, key);
    const QByteArray after = IniText::WithValue(ini, section, key, erase ? QString() : value);
    readsAnything(after, section, key);

    if (erase) {
        // Deleting a key that is not there changes nothing; deleting one removes a line.
        if (!before)
            FUZZ_CHECK(after == ini);
        else
            FUZZ_CHECK(after.size() < ini.size());
    } else {
        const auto readBack = IniText::Value(after, section, key);
        FUZZ_CHECK(readBack.has_value());
        FUZZ_CHECK(*readBack == valueReadBack(value));
        // Writing the same value again gives the same text.
        FUZZ_CHECK(IniText::WithValue(after, section, key, value) == after);
    }

    // Every other key keeps its value, and every other section keeps its entries.
    if (!sameName(section, otherSection) || !sameName(key, otherKey))
        FUZZ_CHECK(IniText::Value(after, otherSection, otherKey) ==
                   IniText::Value(ini, otherSection, otherKey));
    if (!sameName(section, otherSection))
        FUZZ_CHECK(IniText::SectionEntries(after, otherSection) ==
                   IniText::SectionEntries(ini, otherSection));
    return 0;
}
