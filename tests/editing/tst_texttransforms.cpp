/*
 * Data-driven checks of three text transforms: line-end conversion over raw bytes, line sorting in
 * alphabetical and numerical order, and time-and-date text for a locale. Each _data slot fills a
 * table of named rows, and QTest runs the slot of the same name once per row. That slot fetches
 * the row, calls the transform and compares the result exactly, so one lost or added byte fails
 * the row. The sort table uses the C locale. Named locales are tried in their own slot. A
 * 60000-line input checks that lines comparing equal keep their input order.
 */
#include "editing/TextTransforms.h"
#include "editing/TimeDate.h"

#include <QTest>

using TextTransforms::SortOrder;

class tst_TextTransforms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertLineEnds_data();
    void convertLineEnds();
    void sortLines_data();
    void sortLines();
    void sortFollowsTheLocale();
    void bigSelectionsKeepEqualLinesInOrder_data();
    void bigSelectionsKeepEqualLinesInOrder();
    void timeDateText_data();
    void timeDateText();
};

void tst_TextTransforms::convertLineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("converted");
    QTest::newRow("CR LF to LF") << QByteArray("a\r\nb\r\n") << QByteArray("\n") << QByteArray("a\nb\n");
    QTest::newRow("CR LF to CR") << QByteArray("a\r\nb") << QByteArray("\r") << QByteArray("a\rb");
    // Every kind of line end becomes lineEnd, not only the kind named first: CR LF, LF and a lone
    // CR here all turn into CR LF.
    QTest::newRow("mixed to CR LF") << QByteArray("a\r\nb\nc\rd") << QByteArray("\r\n")
                                    << QByteArray("a\r\nb\r\nc\r\nd");
    QTest::newRow("LF text to CR LF") << QByteArray("a\nb\n") << QByteArray("\r\n") << QByteArray("a\r\nb\r\n");
    // CR LF must be read as one line end, not as CR then LF. Otherwise converting to the form
    // already used would double every line end.
    QTest::newRow("already in the form: unchanged") << QByteArray("a\r\nb") << QByteArray("\r\n")
                                                    << QByteArray("a\r\nb");
    QTest::newRow("LF text to CR") << QByteArray("a\nb\n") << QByteArray("\r") << QByteArray("a\rb\r");
    QTest::newRow("lone CR and LF convert too") << QByteArray("a\rb\nc\r\nd") << QByteArray("\n")
                                                << QByteArray("a\nb\nc\nd");
    // Two line ends each: a lone CR, then a CR LF pair (not CR, then LF CR).
    QTest::newRow("CR CR LF to LF") << QByteArray("\r\r\n") << QByteArray("\n") << QByteArray("\n\n");
    QTest::newRow("LF CR LF to CR") << QByteArray("\n\r\n") << QByteArray("\r") << QByteArray("\r\r");
    // Both lengths also count the literal's closing NUL, so each array ends in a NUL byte. The six
    // input bytes hold one CR LF, and replacing it with LF gives the five expected.
    QTest::newRow("other bytes kept") << QByteArray("\xff\x00\r\n\xc3", 6) << QByteArray("\n")
                                      << QByteArray("\xff\x00\n\xc3", 5);
    // Empty input comes back empty, with no line end added.
    QTest::newRow("empty") << QByteArray() << QByteArray("\n") << QByteArray();
    QTest::newRow("blank line kept, LF to CR LF") << QByteArray("a\n\nb") << QByteArray("\r\n")
                                                 << QByteArray("a\r\n\r\nb");
    // All five CR LF pairs become LF: the leading one, the one after a, and the run of three
    // blank-line ends before b.
    QTest::newRow("blank lines kept, CR LF to LF") << QByteArray("\r\na\r\n\r\n\r\nb\r\n") << QByteArray("\n")
                                                  << QByteArray("\na\n\n\nb\n");
    // Two CRs in a row are two line ends, so the blank line between them survives.
    QTest::newRow("blank line kept, CR to LF") << QByteArray("a\r\rb") << QByteArray("\n") << QByteArray("a\n\nb");
}

void tst_TextTransforms::convertLineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, converted);
    QCOMPARE(TextTransforms::ConvertLineEnds(text, lineEnd), converted);
}

void tst_TextTransforms::sortLines_data()
{
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("order");
    QTest::addColumn<QByteArray>("sorted");
    // The order travels through the table as an int and is cast back to SortOrder in sortLines.
    const int alpha = int(SortOrder::Alphabetical);
    const int numeric = int(SortOrder::Numerical);

    // fig has no line end after it but ends up in the middle. So the lines are split and rejoined
    // with CR LF, not moved together with their own endings.
    QTest::newRow("case ignored, no line end added") << QByteArray("pear\r\nApple\r\nfig") << alpha
                                                     << QByteArray("Apple\r\nfig\r\npear");
    // Whole lines selected to the start of the next: the last line end stays last, no line joins.
    QTest::newRow("final line end stays at the end")
        << QByteArray("b\r\na\r\n") << alpha << QByteArray("a\r\nb\r\n");
    // Numerical order compares values, so 9 goes before 10 even though '1' sorts before '9' as
    // text.
    QTest::newRow("final LF, numerical") << QByteArray("10\n9\n") << numeric << QByteArray("9\n10\n");
    // The two lines are b and an empty one. The empty line sorts first, so the output starts with
    // its line end.
    QTest::newRow("an empty line before the final line end") << QByteArray("b\n\n") << alpha
                                                            << QByteArray("\nb\n");
    // A selection that is only a line end holds one empty line and comes back unchanged.
    QTest::newRow("only a line end") << QByteArray("\r\n") << alpha << QByteArray("\r\n");
    // As text, 10 and 100 go before 9 because '1' is less than '9', and 10 is a prefix of 100.
    QTest::newRow("alphabetical numbers as text") << QByteArray("10\r\n9\r\n100") << alpha
                                                  << QByteArray("10\r\n100\r\n9");
    // The sort is stable. A and a compare equal without case, as do b and B, so each pair keeps
    // its input order: A before a, and b before B.
    QTest::newRow("equal but for case: order kept") << QByteArray("b\r\nA\r\na\r\nB") << alpha
                                                    << QByteArray("A\r\na\r\nb\r\nB");
    // By byte value 'Z' would precede 'a'. The expected order shows the comparison ignores case.
    QTest::newRow("lowercase before capital not by code") << QByteArray("Zebra\r\napple") << alpha
                                                          << QByteArray("apple\r\nZebra");
    // The selection's first line end splits and joins: LF text sorts, and a CR inside stays.
    QTest::newRow("LF lines sort, joined by LF") << QByteArray("b\na\rc\n") << alpha << QByteArray("a\rc\nb\n");
    QTest::newRow("CR lines sort, joined by CR") << QByteArray("pear\rApple") << alpha << QByteArray("Apple\rpear");
    // Bytes that are not UTF-8 must survive the sort unchanged, while the lines still order by
    // their first letter.
    QTest::newRow("bytes that are not UTF-8 kept") << QByteArray("z\xff\r\na\xc3") << alpha
                                                   << QByteArray("a\xc3\r\nz\xff");
    QTest::newRow("empty selection") << QByteArray() << alpha << QByteArray();

    QTest::newRow("numerical by value") << QByteArray("10\r\n9\r\n100") << numeric << QByteArray("9\r\n10\r\n100");
    // Signs and decimal points count: -3 < -0.5 < .1 < 2.25 < 2.5 < 10. A leading point reads as a
    // fraction, and 2.25 sorts below 2.5.
    QTest::newRow("negative and decimal") << QByteArray("2.5\r\n-3\r\n10\r\n-0.5\r\n2.25\r\n.1") << numeric
                                          << QByteArray("-3\r\n-0.5\r\n.1\r\n2.25\r\n2.5\r\n10");
    // A leading number, even after spaces, decides the order, and text after it is ignored: 1
    // pear, then 3 apples. Lines without a number follow in alphabetical order, with the empty
    // line first and a lone '-' before the letters.
    QTest::newRow("without a number: after, alphabetical, empty first")
        << QByteArray("b\r\n3 apples\r\n\r\nA\r\n  1 pear\r\n-") << numeric
        << QByteArray("  1 pear\r\n3 apples\r\n\r\n-\r\nA\r\nb");
    // 10 b, 010 a and +10.0 all read as ten, and -0 and 0 both read as zero. So each group keeps
    // its input order, and -0 does not sort below 0.
    QTest::newRow("equal values keep their order") << QByteArray("10 b\r\n010 a\r\n+10.0\r\n-0\r\n0") << numeric
                                                   << QByteArray("-0\r\n0\r\n10 b\r\n010 a\r\n+10.0");
    // The two 21-digit values differ only in their last digit and come in reversed. A stable sort
    // that rounded them to the same machine number would keep them reversed, so the expected
    // output shows their full digits are compared.
    QTest::newRow("longer than any machine number")
        << QByteArray("123456789012345678901\r\n123456789012345678900\r\n99999999999999999999") << numeric
        << QByteArray("99999999999999999999\r\n123456789012345678900\r\n123456789012345678901");
}

void tst_TextTransforms::sortLines()
{
    QFETCH(QByteArray, selected);
    QFETCH(int, order);
    QFETCH(QByteArray, sorted);
    // The C locale keeps the table's alphabetical results independent of the machine's locale.
    QCOMPARE(TextTransforms::SortLines(selected, SortOrder(order), QLocale::c()), sorted);
}

void tst_TextTransforms::sortFollowsTheLocale()
{
    // Accented letters sort with their base letter, not after z as their codes would.
    const QByteArray lines("zebra\r\n\xc3\xa9t\xc3\xa9\r\nEvent\r\nfig");
    const QByteArray sorted("\xc3\xa9t\xc3\xa9\r\nEvent\r\nfig\r\nzebra");
    // Base letters are compared first, so été goes before Event because t comes before v.
    QCOMPARE(TextTransforms::SortLines(lines, SortOrder::Alphabetical, QLocale(QLocale::French, QLocale::France)),
             sorted);
    // In Swedish, ä comes after z.
    QCOMPARE(TextTransforms::SortLines("\xc3\xa4pple\r\nzon", SortOrder::Alphabetical,
                                       QLocale(QLocale::Swedish, QLocale::Sweden)),
             QByteArray("zon\r\n\xc3\xa4pple"));
}

void tst_TextTransforms::bigSelectionsKeepEqualLinesInOrder_data()
{
    // The locale travels as a name and is turned into a QLocale when the slot runs.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("order");
    QTest::newRow("alphabetical, C") << "C" << int(SortOrder::Alphabetical);
    QTest::newRow("alphabetical, en_US") << "en_US" << int(SortOrder::Alphabetical);
    QTest::newRow("numerical") << "C" << int(SortOrder::Numerical);
}

void tst_TextTransforms::bigSelectionsKeepEqualLinesInOrder()
{
    QFETCH(QString, locale);
    QFETCH(int, order);
    // Enough lines for the sort to share its work out; each group holds lines that compare equal
    // but can be told apart, in an order that sorting by any other rule would upset.
    const QList<QByteArrayList> groups = order == int(SortOrder::Numerical)
        ? QList<QByteArrayList>{{"-1", "-1.0", "-01"}, {"2 x", "2", "+2"}, {"10", "10.00", "010"}, {"a", "a"}}
        : QList<QByteArrayList>{{"apple", "Apple", "APPLE"}, {"b", "B"}, {"Zoo", "zoo", "zOO"}};
    QByteArrayList lines;
    // expected holds one list per group, each in generation order. Lines from different groups
    // never compare equal, so a stable sort must output the groups in table order, each list in
    // its own order.
    QList<QByteArrayList> expected(groups.size());
    for (int i = 0; i < 60000; ++i) {
        // The formula spreads the groups unevenly over the input. For example, i = 4 in the
        // alphabetical case gives (28 + 1) % 3 = 2, the Zoo group.
        const int group = (i * 7 + i / 3) % int(groups.size());
        // The variant changes only every five lines: for i = 4 it is (4 / 5) % 3 = 0, which is
        // Zoo.
        const QByteArray line = groups[group].at((i / 5) % groups[group].size());
        lines << line;
        expected[group] << line;
    }
    QByteArrayList sorted;
    for (const QByteArrayList& group : expected)
        sorted << group;
    // Joined with CR LF and no final line end, so SortLines splits on CR LF and must add no line
    // end after the last line.
    QCOMPARE(TextTransforms::SortLines(lines.join("\r\n"), SortOrder(order), QLocale(locale)), sorted.join("\r\n"));
}

void tst_TextTransforms::timeDateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("form");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    // The same minutes and seconds in the morning and in the evening show whether hours come out
    // on a 12- or 24-hour clock.
    const QTime morning(9, 5, 3);
    const QTime evening(21, 5, 3);
    const int def = int(TimeDate::Form::Default);
    // Default is the time, then day, month and year joined by dashes. Only the time separator
    // follows the locale, and hours stay 24-hour even in en_US.
    QTest::newRow("default, morning") << "en_GB" << def << morning << "09:05:03 05-12-2026";
    QTest::newRow("default, 24-hour in a 12-hour locale") << "en_US" << def << evening << "21:05:03 05-12-2026";
    QTest::newRow("default, the locale's time separator") << "fi_FI" << def << morning << "09.05.03 05-12-2026";
    QTest::newRow("long date") << "en_US" << int(TimeDate::Form::LongDate) << morning << "Saturday, December 5, 2026";
    QTest::newRow("short date") << "de_DE" << int(TimeDate::Form::ShortDate) << morning << "05.12.26";
    // LongTime follows the locale's 12-hour clock and AM/PM but leaves out any time zone, so the
    // text is the same wherever the test runs.
    QTest::newRow("long time, 12-hour, no zone") << "en_US" << int(TimeDate::Form::LongTime) << evening << "9:05:03 PM";
    QTest::newRow("long time, 24-hour") << "de_DE" << int(TimeDate::Form::LongTime) << evening << "21:05:03";
    // ShortTime in en_US is 24-hour, unlike LongTime in the same locale.
    QTest::newRow("short time, 24-hour") << "en_US" << int(TimeDate::Form::ShortTime) << evening << "21:05";
    QTest::newRow("short time, separator") << "fi_FI" << int(TimeDate::Form::ShortTime) << morning << "09.05";
}

void tst_TextTransforms::timeDateText()
{
    QFETCH(QString, locale);
    QFETCH(int, form);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    // A fixed date makes every expected text exact, so only the time differs between rows.
    const QDateTime at(QDate(2026, 12, 5), time);
    QCOMPARE(TimeDate::Text(TimeDate::Form(form), at, QLocale(locale)), text);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(tst_TextTransforms)
#include "tst_texttransforms.moc"
