/*
 * Tests IniText's functions on INI bytes held in memory, with no file involved. Value looks up a
 * key in a section and returns nothing when it is absent. WithValue returns the whole text with
 * one key set or added, or removed when it is given a null string. SectionEntries lists a
 * section's lines, and EncodeText turns a value that was read back into bytes. The rows pin down
 * line-end styles, byte-order marks, UTF-16 files, quotes, comments, duplicate names, NUL bytes
 * and junk. Two round-trip tests check that what WithValue writes, and what Value reads, come back
 * unchanged.
 */
#include "settings/IniText.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// ASCII text as a UTF-16 file with its byte-order mark.
QByteArray utf16(const char* text, bool littleEndian = true)
{
    // The byte-order mark is FF FE for little-endian and FE FF for big-endian. Each ASCII byte is
    // then paired with a zero byte in that order. The loop stops at the terminating NUL, so the
    // input itself cannot hold a NUL.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const char* c = text; *c; ++c)
        out += littleEndian ? QByteArray(1, *c) + '\0' : '\0' + QByteArray(1, *c);
    return out;
}
} // namespace

// The INI text rules, without any file: how values are found, how a write edits the text, and how
// a section's entries are listed.
class TestIniText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsValue_data();
    void readsValue();
    void writeChangesOnlyItsLine_data();
    void writeChangesOnlyItsLine();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void sectionEntries_data();
    void sectionEntries();
    void junkAndHugeLinesAreHarmless();
    void bytesSurviveReadAndWrite_data();
    void bytesSurviveReadAndWrite();
};

void TestIniText::readsValue_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("[Settings]\r\nWordwrap=1\r\n") << "Settings"
                           << "Wordwrap" << true << "1";
    QTest::newRow("names ignore case") << QByteArray("[settings]\r\nWORDWRAP=1\r\n") << "Settings"
                                       << "Wordwrap" << true << "1";
    // Names compare without case beyond ASCII too: a differently cased section and key still
    // match.
    QTest::newRow("non-ASCII names ignore case")
        << QByteArray("[Ärger]\nSchlüssel=x\n") << QString::fromUtf8("äRGER")
        << QString::fromUtf8("schlÜssel") << true << "x";
    QTest::newRow("LF line ends") << QByteArray("[A]\nk=1\nj=2\n") << "A"
                                  << "j" << true << "2";
    QTest::newRow("CR line ends") << QByteArray("[A]\rk=1\rj=2\r") << "A"
                                  << "j" << true << "2";
    QTest::newRow("mixed line ends, no final one") << QByteArray("[A]\r\nk=1\rj=2\nm=3") << "A"
                                                   << "m" << true << "3";
    // The UTF-8 byte-order mark before the first header is skipped, rather than becoming part of
    // the header's name.
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
                                             << "k" << true << "1";
    // Blanks and tabs are trimmed around the header, inside its brackets, around the key and
    // around the value, but kept inside the value.
    QTest::newRow("blanks around header, names and value")
        << QByteArray("  [ A ]  \r\n\t k \t=  v w \t\r\n") << "A"
        << "k" << true << "v w";
    // Quotes are stripped after trimming, so the blanks inside them survive.
    QTest::newRow("double quotes stripped") << QByteArray("[A]\r\nk=\"  v  \"\r\n") << "A"
                                            << "k" << true << "  v  ";
    QTest::newRow("single quotes stripped") << QByteArray("[A]\r\nk='v'\r\n") << "A"
                                            << "k" << true << "v";
    // Only the outer pair is removed, so the value reads back with one pair of quotes still around
    // v.
    QTest::newRow("only one pair of quotes stripped") << QByteArray("[A]\r\nk=\"\"v\"\"\r\n") << "A"
                                                      << "k" << true << "\"v\"";
    QTest::newRow("unmatched quote kept") << QByteArray("[A]\r\nk=\"v\r\n") << "A"
                                          << "k" << true << "\"v";
    // found is true here: an empty value is present, unlike a missing key.
    QTest::newRow("empty value is not absent") << QByteArray("[A]\r\nk=\r\n") << "A"
                                               << "k" << true << "";
    QTest::newRow("quoted empty value") << QByteArray("[A]\r\nk=\"\"\r\n") << "A"
                                        << "k" << true << "";
    QTest::newRow("value holds equals") << QByteArray("[A]\r\nk=a=b\r\n") << "A"
                                        << "k" << true << "a=b";
    QTest::newRow("UTF-8 value") << QByteArray("[A]\r\nk=/tmp/Ärger/ф.txt\r\n") << "A"
                                 << "k" << true << QString::fromUtf8("/tmp/Ärger/ф.txt");
    QTest::newRow("commented-out key") << QByteArray("[A]\r\n;k=1\r\n") << "A"
                                       << "k" << false << "";
    QTest::newRow("comment after blanks") << QByteArray("[A]\r\n  ;k=1\r\n") << "A"
                                          << "k" << false << "";
    QTest::newRow("line without equals") << QByteArray("[A]\r\nk\r\n") << "A"
                                         << "k" << false << "";
    // With duplicates the first occurrence wins, for keys and for sections alike. A later section
    // of the same name is not read at all, so j in the second [a] counts as absent.
    QTest::newRow("first duplicate key wins") << QByteArray("[A]\r\nk=1\r\nK=2\r\n") << "A"
                                              << "k" << true << "1";
    QTest::newRow("first duplicate section wins") << QByteArray("[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n") << "A"
                                                  << "k" << true << "1";
    QTest::newRow("later duplicate section is not read")
        << QByteArray("[A]\r\nk=1\r\n[B]\r\n[a]\r\nj=2\r\n") << "A"
        << "j" << false << "";
    QTest::newRow("key of another section") << QByteArray("[A]\r\nk=1\r\n[B]\r\n") << "B"
                                            << "k" << false << "";
    // Lines before the first header belong to no section.
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[A]\r\n") << "A"
                                            << "k" << false << "";
    QTest::newRow("missing section") << QByteArray("[A]\r\nk=1\r\n") << "C"
                                     << "k" << false << "";
    QTest::newRow("empty text") << QByteArray() << "A"
                                << "k" << false << "";
    // sizeof minus one keeps the embedded NULs and drops only the terminator. A NUL ends a line's
    // content, so k reads 1, and the line of j has no equals sign before its NUL.
    static const char nul[] = "[A]\r\nk=1\0=2\r\nj\0=3\r\n";
    QTest::newRow("NUL ends a line's content") << QByteArray(nul, sizeof nul - 1) << "A"
                                               << "k" << true << "1";
    QTest::newRow("key after NUL is no key") << QByteArray(nul, sizeof nul - 1) << "A"
                                             << "j" << false << "";
    // Byte 0x1A is trimmed like a blank, inside the header and around the key and the value.
    QTest::newRow("0x1A counts as a blank") << QByteArray("[\x1A A ]\r\n\x1Ak\x1A=\x1A v\x1A\r\n") << "A"
                                            << "k" << true << "v";
    QTest::newRow("UTF-16 LE file") << utf16("[A]\r\nk=v\r\n") << "A"
                                    << "k" << true << "v";
    QTest::newRow("UTF-16 BE file") << utf16("[A]\nk = v w\n", false) << "A"
                                    << "k" << true << "v w";
    // Lines made of control bytes and high bytes are passed over and do not hide the key that
    // follows.
    static const char junk[] = "\x00\xFF\xFE garbage\r\n[A]\r\n\x01\x02=\x03\r\nk=v\r\n";
    QTest::newRow("junk lines around the key") << QByteArray(junk, sizeof junk - 1) << "A"
                                               << "k" << true << "v";
}

void TestIniText::readsValue()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const std::optional<QString> result = IniText::Value(ini, section, key);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

void TestIniText::writeChangesOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QByteArray>("after");

    // An empty text gets a header and a key, each line ended with CR LF.
    QTest::newRow("new file") << QByteArray() << "Settings"
                              << "Wordwrap"
                              << "1" << false << QByteArray("[Settings]\r\nWordwrap=1\r\n");
    // Section "a" and key "K" match [A] and k. Only the matching line is rewritten, with its
    // blanks dropped. Comments, blank lines and the k of [B] stay as they were.
    QTest::newRow("value replaced in place")
        << QByteArray("; top\r\n[A]\r\nx=1\r\n\r\n; note\r\n  k = old \r\ny=2\r\n[B]\r\nk=b\r\n") << "a"
        << "K"
        << "new" << false
        << QByteArray("; top\r\n[A]\r\nx=1\r\n\r\n; note\r\nk=new\r\ny=2\r\n[B]\r\nk=b\r\n");
    // The rewritten line keeps the key's spelling from the file, and the header keeps its own.
    QTest::newRow("key keeps its spelling") << QByteArray("[settings]\r\nWORDWRAP=1\r\n") << "Settings"
                                            << "Wordwrap"
                                            << "0" << false << QByteArray("[settings]\r\nWORDWRAP=0\r\n");
    // A new key goes right after the section's last entry, ahead of the blank line and the comment
    // that come before [B].
    QTest::newRow("new key after last entry, not after blanks or the next section's comment")
        << QByteArray("[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n") << "A"
        << "k"
        << "v" << false << QByteArray("[A]\r\nx=1\r\nk=v\r\n\r\n; about B\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key in a section without entries")
        << QByteArray("[A]\r\n\r\n[B]\r\n") << "A"
        << "k"
        << "v" << false << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\n");
    // A commented-out key is no entry, so the new key goes right after the header, ahead of that
    // comment.
    QTest::newRow("commented-out key stays a comment")
        << QByteArray("[A]\r\n;k=1\r\n") << "A"
        << "k"
        << "2" << false << QByteArray("[A]\r\nk=2\r\n;k=1\r\n");
    // Added lines reuse the text's own line end, and a last line that has none gets one first.
    QTest::newRow("new key at the end without a final line end, LF kept")
        << QByteArray("[A]\nx=1") << "A"
        << "k"
        << "v" << false << QByteArray("[A]\nx=1\nk=v\n");
    QTest::newRow("new section at the end, LF kept") << QByteArray("[A]\nx=1\n") << "B"
                                                     << "k"
                                                     << "v" << false << QByteArray("[A]\nx=1\n[B]\nk=v\n");
    // CR-only text gets CR for both the line that was cut off and the new lines.
    QTest::newRow("new section after a last line without line end, CR kept")
        << QByteArray("[A]\rx=1") << "B"
        << "k"
        << "v" << false << QByteArray("[A]\rx=1\r[B]\rk=v\r");
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << "A"
                                          << "x"
                                          << "2" << false << QByteArray("\xEF\xBB\xBF[A]\r\nx=2\r\n");
    // A text holding only a UTF-8 byte-order mark keeps the mark, and its new lines end with CR
    // LF.
    QTest::newRow("file holding only a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << "A"
        << "k"
        << "v" << false << QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\n");
    QTest::newRow("empty value stored as key=") << QByteArray("[A]\r\nk=1\r\n") << "A"
                                                << "k"
                                                << "" << false << QByteArray("[A]\r\nk=\r\n");
    // Writing changes only the first of two equal keys; the second stays as it was.
    QTest::newRow("first duplicate key changed") << QByteArray("[A]\r\nk=1\r\nk=2\r\n") << "A"
                                                 << "k"
                                                 << "3" << false << QByteArray("[A]\r\nk=3\r\nk=2\r\n");
    // A new key goes into the first section of that name, not into the later [A].
    QTest::newRow("first duplicate section used")
        << QByteArray("[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=1\r\n") << "A"
        << "k"
        << "v" << false << QByteArray("[A]\r\nx=1\r\nk=v\r\n[B]\r\n[A]\r\ny=1\r\n");
    // CR and LF in a value each become a blank, so "x\r\n[B]\ny=1" is stored as "x  [B] y=1" and
    // cannot start a new line or section.
    QTest::newRow("line break in a value cannot add a line")
        << QByteArray("[A]\r\n") << "A"
        << "k"
        << "x\r\n[B]\ny=1" << false << QByteArray("[A]\r\nk=x  [B] y=1\r\n");
    QTest::newRow("UTF-8 names and value")
        << QByteArray() << QString::fromUtf8("Ärger") << "Pfad" << QString::fromUtf8("/tmp/ф.txt") << false
        << QByteArray("[Ärger]\r\nPfad=/tmp/ф.txt\r\n");

    // UTF-16 text is edited and written back as UTF-16 in the same byte order.
    QTest::newRow("UTF-16 value replaced, file stays UTF-16")
        << utf16("[A]\r\nx=1\r\n") << "A"
        << "x"
        << "2" << false << utf16("[A]\r\nx=2\r\n");
    QTest::newRow("UTF-16 BE new section stays UTF-16")
        << utf16("[A]\nx=1\n", false) << "B"
        << "k"
        << "v" << false << utf16("[A]\nx=1\n[B]\nk=v\n", false);
    // A trailing odd byte that makes no whole UTF-16 unit is kept at the end.
    QTest::newRow("UTF-16 odd last byte kept")
        << utf16("[A]\r\nx=1\r\n") + 'z' << "A"
        << "x"
        << "2" << false << utf16("[A]\r\nx=2\r\n") + 'z';
    // Half a surrogate pair alone on another line: the file stays UTF-16, the unit stays as it was,
    // and the new value reads back (edited as bytes, the file read as UTF-16 afterwards).
    const QByteArray lone("\x00\xD8", 2);
    // mid(2) drops the byte-order mark of the second piece, so the pieces join into one UTF-16
    // text.
    QTest::newRow("UTF-16 with a lone surrogate stays UTF-16")
        << utf16("[A]\r\nj=") + lone + utf16("\r\nx=1\r\n").mid(2) << "A"
        << "x"
        << "2" << false << utf16("[A]\r\nj=") + lone + utf16("\r\nx=2\r\n").mid(2);
    static const char nul[] = "[A]\r\nk=1\0junk\r\ny=2\r\n";
    // The whole line holding the NUL is replaced, including the junk after the NUL.
    QTest::newRow("a line with NUL is rewritten whole")
        << QByteArray(nul, sizeof nul - 1) << "A"
        << "k"
        << "3" << false << QByteArray("[A]\r\nk=3\r\ny=2\r\n");
    // Deleting removes the matched line together with its line end. Names still compare without
    // case.
    QTest::newRow("delete removes only its line") << QByteArray("[A]\r\nx=1\r\nK=1\r\ny=2\r\n") << "a"
                                                  << "k"
                                                  << "" << true << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    // Deleting a last line that has no line end leaves the header with its own CR LF.
    QTest::newRow("delete the last line without line end") << QByteArray("[A]\r\nk=1") << "A"
                                                           << "k"
                                                           << "" << true << QByteArray("[A]\r\n");
    QTest::newRow("delete a missing key") << QByteArray("[A]\nx=1\n") << "A"
                                          << "k"
                                          << "" << true << QByteArray("[A]\nx=1\n");
    // Removing a key from empty text creates no header.
    QTest::newRow("delete in an empty file creates nothing") << QByteArray() << "A"
                                                             << "k"
                                                             << "" << true << QByteArray();
}

void TestIniText::writeChangesOnlyItsLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, remove);
    QFETCH(QByteArray, after);

    // remove passes a null QString, which these rows expect to delete the key. The "" rows store
    // an empty value instead.
    QCOMPARE(IniText::WithValue(before, section, key, remove ? QString() : value), after);
}

void TestIniText::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("empty") << "";
    QTest::newRow("200 characters") << QString(200, QLatin1Char('x'));
    // An equals sign and a semicolon inside a value must neither split it nor start a comment when
    // it is read back.
    QTest::newRow("path with equals and semicolon") << "C:\\a=b;c.txt";
    // A value that looks like a header stays a value, because it follows "k=" on the same line.
    QTest::newRow("looks like a header") << "[Section]";
    QTest::newRow("non-ASCII path") << QString::fromUtf8("/home/été/文件 📄.txt");
}

void TestIniText::writtenValueReadsBack()
{
    QFETCH(QString, value);
    const QByteArray start("; settings\r\n[A]\r\nk=old\r\n[B]\r\nk=other\r\n");

    // Both a replaced key and a newly added one must read back exactly.
    const QByteArray replaced = IniText::WithValue(start, "A", "k", value);
    // value_or turns an absent key into "<absent>", so a missing key shows up as a plain mismatch.
    QCOMPARE(IniText::Value(replaced, "A", "k").value_or("<absent>"), value);
    // Adding a key under the new section C must leave the k of [B] readable and unchanged.
    const QByteArray added = IniText::WithValue(start, "C", "k", value);
    QCOMPARE(IniText::Value(added, "C", "k").value_or("<absent>"), value);
    QCOMPARE(IniText::Value(added, "B", "k").value_or("<absent>"), QStringLiteral("other"));
}

void TestIniText::sectionEntries_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("entries");

    // Entries come back in file order and trimmed. Comment lines and blank lines are left out, and
    // the list stops at the next header.
    QTest::newRow("file order, trimmed, comments and blanks left out")
        << QByteArray("[R]\r\n b = 2 \r\n; c=3\r\n\r\na=1\r\n[S]\r\nz=9\r\n") << "R"
        << QStringList{"b = 2", "a=1"};
    QTest::newRow("name ignores case and blanks")
        << QByteArray("[ recentfile ]\nRecentFile1=x\n") << "RecentFile" << QStringList{"RecentFile1=x"};
    QTest::newRow("first duplicate section only")
        << QByteArray("[R]\r\na=1\r\n[S]\r\n[R]\r\nb=2\r\n") << "R" << QStringList{"a=1"};
    // A line without an equals sign is listed too.
    QTest::newRow("entry without equals kept for the caller")
        << QByteArray("[R]\r\na=1\r\nbroken\r\n") << "R" << QStringList{"a=1", "broken"};
    QTest::newRow("empty section") << QByteArray("[R]\r\n\r\n; none\r\n[S]\r\nz=1\r\n") << "R"
                                   << QStringList();
    QTest::newRow("missing section") << QByteArray("[S]\r\nz=1\r\n") << "R" << QStringList();
}

void TestIniText::sectionEntries()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QStringList, entries);

    QCOMPARE(IniText::SectionEntries(ini, section), entries);
}

void TestIniText::junkAndHugeLinesAreHarmless()
{
    // Random bytes, then one 20 MB line with no line end, then a real section: reading must neither
    // crash nor lose the section, and a write must keep every junk byte.
    QByteArray junk(1 << 20, Qt::Uninitialized);
    // The fixed seed makes the random junk the same on every run.
    QRandomGenerator random(2024);
    for (char& c : junk)
        c = char(random.bounded(256));
    // One MiB of random bytes, then a 20 MiB key whose value is 1000 brackets, then [A]. The
    // bracket line must not be taken for a header.
    const QByteArray ini =
        junk + "\r\n" + QByteArray(20 << 20, 'x') + "=" + QByteArray(1000, '[') + "\r\n[A]\r\nk=v\r\n";

    QCOMPARE(IniText::Value(ini, "A", "k").value_or("<absent>"), QStringLiteral("v"));
    QCOMPARE(IniText::Value(ini, "B", "k"), std::nullopt);
    QCOMPARE(IniText::SectionEntries(ini, "A"), QStringList{"k=v"});

    const QByteArray written = IniText::WithValue(ini, "A", "k", "w");
    // The junk must come through byte for byte. The size stays the same because "v" and "w" are
    // both one byte.
    QVERIFY(written.startsWith(junk));
    QCOMPARE(written.size(), ini.size());
    QCOMPARE(IniText::Value(written, "A", "k").value_or("<absent>"), QStringLiteral("w"));
}

void TestIniText::bytesSurviveReadAndWrite_data()
{
    QTest::addColumn<QByteArray>("value");
    // Each row's value is not plain valid UTF-8, so these bytes test whether a value survives
    // being read as text.
    QTest::newRow("Latin-1 letter") << QByteArray("/home/Jos\xE9/a.txt");
    QTest::newRow("UTF-8 beside Latin-1") << QByteArray("\xC3\xA9t\xE9");
    QTest::newRow("cut-off sequence") << QByteArray("a\xE2\x82");
    QTest::newRow("lone continuation byte") << QByteArray("\x80x");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("bytes FE and FF") << QByteArray("\xFE\xFF");
}

void TestIniText::bytesSurviveReadAndWrite()
{
    QFETCH(QByteArray, value);
    // What a recent-files shuffle does: read one key, store its value under another.
    const QByteArray ini = "[RecentFile]\r\nRecentFile1=" + value + "\r\n";
    // value() would throw if the key were missing, but the row always holds RecentFile1.
    const QString read = IniText::Value(ini, "RecentFile", "RecentFile1").value();
    // EncodeText must give back exactly the original bytes, so a value read as text can be stored
    // again unchanged.
    QCOMPARE(IniText::EncodeText(read), value);
    // Storing the read string under a new key appends a line with the same bytes.
    QCOMPARE(IniText::WithValue(ini, "RecentFile", "RecentFile2", read),
             ini + "RecentFile2=" + value + "\r\n");
    const QStringList entries = IniText::SectionEntries(ini, "RecentFile");
    QCOMPARE(entries.size(), 1);
    // The lines that SectionEntries returns must also encode back to the original bytes.
    QCOMPARE(IniText::EncodeText(entries.first()), "RecentFile1=" + value);
}

QTEST_GUILESS_MAIN(TestIniText)
#include "tst_initext.moc"
