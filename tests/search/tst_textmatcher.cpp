/*
 * Table-driven checks of TextMatcher, which is built over a document's bytes with a search text
 * and option flags. find(from) returns the character position of the next match at or after from,
 * or -1 when there is none. replaceAllRanges returns, as start and length pairs, the ranges that
 * Replace All would rewrite, beginning with the current selection. Positions count characters, not
 * bytes or UTF-16 units. describe turns a list of ranges into one string, so a whole row is
 * compared at once.
 */
#include "search/TextMatcher.h"

#include <QTest>

namespace {
// The two flags are combined as an int. 0 means neither case matching nor whole words.
constexpr int kCase = TextMatcher::MatchCase;
constexpr int kWord = TextMatcher::WholeWord;

// utf8 wraps a C string and stops at its first NUL, so the NUL row builds its QByteArray with an
// explicit length instead.
QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// "start+length" for each range, separated by blanks.
QString describe(const QList<TextMatcher::Range>& ranges)
{
    QStringList parts;
    // first is a range's start and second its length, so {2,1} gives "2+1". An empty list gives an
    // empty string.
    for (const TextMatcher::Range& range : ranges)
        parts << QStringLiteral("%1+%2").arg(range.first).arg(range.second);
    return parts.join(QLatin1Char(' '));
}
} // namespace

// Matching over the editor's bytes: positions in characters, letters of every script folded and
// treated as word characters, and Replace All's ranges always ending.
class tst_TextMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void find_data();
    void find();
    void replaceAllRanges_data();
    void replaceAllRanges();
};

void tst_TextMatcher::find_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");

    QTest::newRow("match at the first character") << utf8("note here") << "note" << 0 << 0 << 0;
    QTest::newRow("case ignored") << utf8("a note") << "Note" << 0 << 0 << 2;
    QTest::newRow("case matched") << utf8("a note") << "Note" << kCase << 0 << -1;
    QTest::newRow("inside a word") << utf8("notes note") << "note" << 0 << 0 << 0;
    QTest::newRow("whole word skips notes") << utf8("notes note") << "note" << kWord << 0 << 6;
    // The needle's trailing blank is searched for too, so "note " passes over "notes" at 0 and
    // finds the second note at 6.
    QTest::newRow("trailing space is searched") << utf8("notes note x") << "note " << 0 << 0 << 6;
    QTest::newRow("from after a match") << utf8("aXa") << "a" << 0 << 1 << 2;
    // A from at or past the end finds nothing, and it does not fail.
    QTest::newRow("from the end") << utf8("aXa") << "a" << 0 << 3 << -1;
    QTest::newRow("from past the end") << utf8("aXa") << "a" << 0 << 9 << -1;
    // An empty search text never matches, even at position 0.
    QTest::newRow("empty search text") << utf8("abc") << "" << 0 << 0 << -1;
    QTest::newRow("needle longer than the rest") << utf8("abc") << "bcd" << 0 << 0 << -1;

    // Case folding reaches beyond ASCII: the match starts at character 3, after "xx ".
    QTest::newRow("upper-case umlaut finds lower") << utf8("xx \xc3\xa4"
                                                           "bc")
                                                   << "\xc3\x84"
                                                      "BC"
                                                   << 0 << 0 << 3;
    QTest::newRow("lower-case umlaut finds upper") << utf8("xx \xc3\x84"
                                                           "BC")
                                                   << "\xc3\xa4"
                                                      "bc"
                                                   << 0 << 0 << 3;
    QTest::newRow("umlaut with case matched") << utf8("xx \xc3\xa4"
                                                      "bc")
                                              << "\xc3\x84"
                                                 "BC"
                                              << kCase << 0 << -1;
    // Folding must treat the different forms of one letter alike, so the needle matches the whole
    // text at 0.
    QTest::newRow("greek final sigma")
        << utf8("\xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3")
        << QString::fromUtf8("\xcf\x83\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82") << 0 << 0 << 0;
    // "привет" inside "приветствие" is no whole word; the one after the blank is.
    QTest::newRow("cyrillic whole word")
        << utf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\xd1\x81\xd1\x82\xd0\xb2\xd0\xb8\xd0\xb5 "
                "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")
        << QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82") << kWord << 0 << 12;
    // With whole words on, an accented letter counts as a word character, so the "na" at 0 is
    // rejected. The match is the "na" at 6, after the blank at 5.
    QTest::newRow("accented letter continues a word") << utf8("na\xc3\xafve na") << "na" << kWord << 0 << 6;
    // The combining mark at 4 continues the first "cafe", so only the one at 6 is a whole word.
    QTest::newRow("combining mark continues a word")
        << utf8("cafe\xcc\x81 cafe") << "cafe" << kWord << 0 << 6;
    // The guillemets are not word characters, so the "note" at 1 between them is a whole word.
    QTest::newRow("guillemets end a word") << utf8("\xc2\xabnote\xc2\xbb") << "note" << kWord << 0 << 1;
    // The underscore counts as a word character, so the "note" at 3 is rejected and the one after
    // the blank at 7 is found at 8.
    QTest::newRow("underscore continues a word") << utf8("my_note note") << "note" << kWord << 0 << 8;
    // A blank at the needle's edge satisfies the whole-word test even though x comes before it, so
    // the match is at 1.
    QTest::newRow("blank at the edge of the needle") << utf8("x note") << " note" << kWord << 0 << 1;

    // Three three-byte sequences and a blank come before x, which makes 4 characters, so x is at 4
    // and not at byte 10.
    QTest::newRow("multi-byte characters count once")
        << utf8("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac x") << "x" << 0 << 0 << 4;
    // Each four-byte character counts as one, not as two UTF-16 units, so x is at 2.
    QTest::newRow("astral character counts once")
        << utf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80x") << "x" << 0 << 0 << 2;
    // Each invalid byte counts as one character, including the cut-off lead byte, so x is at 3.
    QTest::newRow("invalid bytes count one each") << utf8("\xff\xfe\xc3x") << "x" << 0 << 0 << 3;
    // CR and LF are separate characters, so b is at 3.
    QTest::newRow("CR LF counts two") << utf8("a\r\nb") << "b" << 0 << 0 << 3;
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << "b" << 0 << 0 << 2;
    // from is counted in characters: astral 0, a 1, b 2, astral 3, a 4. From 2, the first "ab" at
    // 1 has begun already, so the match is at 4.
    QTest::newRow("needle after an astral from") << utf8("\xf0\x9f\x98\x80"
                                                         "ab"
                                                         "\xf0\x9f\x98\x80"
                                                         "ab")
                                                 << "ab" << 0 << 2 << 4;
}

void tst_TextMatcher::find()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, needle);
    QFETCH(int, options);
    QFETCH(int, from);
    QTEST(TextMatcher(text, needle, options).find(from), "found");
}

void tst_TextMatcher::replaceAllRanges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("ranges");

    // The selection {0,1} holds the first match, so it comes first, followed by each later match:
    // 0+1 2+1 4+1. Ranges are positions in the original text.
    QTest::newRow("selection and two more") << utf8("aXaXa") << "a"
                                            << "z" << 0 << 0 << 1 << "0+1 2+1 4+1";
    QTest::newRow("no later match") << utf8("aXb") << "a"
                                    << "z" << 0 << 0 << 1 << "0+1";
    // Text that a replacement inserts is never searched again, so "aaa" gives exactly three ranges
    // and Replace All ends.
    QTest::newRow("replacement holds the needle after its start") << utf8("aaa") << "a"
                                                                  << "ba" << 0 << 0 << 1 << "0+1 1+1 2+1";
    QTest::newRow("replacement holds the needle at its start") << utf8("aaa") << "a"
                                                               << "aa" << 0 << 0 << 1 << "0+1 1+1 2+1";
    // An empty replacement makes the matches meet, yet each is still taken once at its original
    // position.
    QTest::newRow("empty replacement, adjacent matches") << utf8("aaa") << "a"
                                                         << "" << 0 << 0 << 1 << "0+1 1+1 2+1";
    // After "ab" becomes "xa" the text reads "xab", but that "ab" is made partly of inserted text,
    // so there is no second range.
    QTest::newRow("no match made with inserted text") << utf8("abb") << "ab"
                                                      << "xa" << 0 << 0 << 2 << "0+2";
    // An empty selection at the caret {1,0} is the first range, with length 0, and the match at 2
    // follows.
    QTest::newRow("nothing selected inserts at the caret") << utf8("a a") << "a"
                                                           << "z" << 0 << 1 << 0 << "1+0 2+1";
    // The selected "b" at 2 is replaced first, then the "a" at 4. The "a" at 0, before the
    // selection, is left alone.
    QTest::newRow("other text selected") << utf8("a b a") << "a"
                                         << "z" << 0 << 2 << 1 << "2+1 4+1";
    QTest::newRow("umlauts of both cases") << utf8("\xc3\x84 \xc3\xa4 \xc3\x84") << "\xc3\xa4"
                                           << "o" << 0 << 0 << 1 << "0+1 2+1 4+1";
    // Whole words are judged on the text as it stands after each replacement.
    QTest::newRow("inserted blank makes a word") << utf8("xnote note") << "note"
                                                 << " " << kWord << 0 << 1 << "0+1 1+4 6+4";
    // Replacing x with y leaves "ynote", so the first note is still inside a word and only the one
    // at 6 is taken.
    QTest::newRow("inserted letter joins a word") << utf8("xnote note") << "note"
                                                  << "y" << kWord << 0 << 1 << "0+1 6+4";
    // Deleting the selected blank at 1 turns the text into "anote", where note joins a, so only
    // 1+1 remains.
    QTest::newRow("deleted blank joins a word") << utf8("a note") << "note"
                                                << "" << kWord << 1 << 1 << "1+1";
    // "notes" at 5 is not a whole word, so the next range is the note at 11.
    QTest::newRow("whole words only") << utf8("note notes note") << "note"
                                      << "x" << kWord << 0 << 4 << "0+4 11+4";
}

void tst_TextMatcher::replaceAllRanges()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, needle);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    const TextMatcher matcher(text, needle, options);
    // The selection goes in as a {start, length} range.
    QTEST(describe(matcher.replaceAllRanges({selStart, selLength}, replacement)), "ranges");
}

QTEST_GUILESS_MAIN(tst_TextMatcher)
#include "tst_textmatcher.moc"
