/*
 * Checks that FindUrls finds each web address in a byte text and reports it as a start and end
 * offset pair. The test cuts each range out with mid and compares the pieces, in order, with the
 * expected list. The rows cover the schemes and www, case in the scheme, where an address may
 * begin, trailing punctuation, brackets, quotes and bytes beyond ASCII.
 */
#include "editing/UrlFinder.h"

#include <QTest>

class tst_UrlFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findUrls_data();
    void findUrls();
};

void tst_UrlFinder::findUrls_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("addresses");
    QTest::newRow("none") << QByteArray("no address here: http alone, www") << QByteArrayList();
    QTest::newRow("in a sentence") << QByteArray("see http://example.com/a?b=1#c now")
                                   << QByteArrayList{"http://example.com/a?b=1#c"};
    QTest::newRow("schemes and www") << QByteArray("https://a.org ftp://b.net\r\nmailto:x@y.z www.c.com FILE:///tmp/d")
                                     << QByteArrayList{"https://a.org", "ftp://b.net", "mailto:x@y.z", "www.c.com",
                                                       "FILE:///tmp/d"};
    QTest::newRow("sentence punctuation left out") << QByteArray("Go to www.example.com. Or http://x.org/p, then")
                                                   << QByteArrayList{"www.example.com", "http://x.org/p"};
    // A closing bracket stays in the address only when it pairs an opening one inside it: A_(b)
    // keeps its ')', but the outer ')' and the ']' are left out.
    QTest::newRow("brackets") << QByteArray("(see http://w.org/A_(b)) and [http://v.org]")
                              << QByteArrayList{"http://w.org/A_(b)", "http://v.org"};
    QTest::newRow("quotes and angle brackets end it") << QByteArray("<http://q.org>\"http://r.org\"")
                                                      << QByteArrayList{"http://q.org", "http://r.org"};
    // A prefix directly after a letter or digit starts no address.
    QTest::newRow("only at a word's start") << QByteArray("xhttp://a.b awww.c.d 1www.e.f")
                                            << QByteArrayList();
    QTest::newRow("prefix alone") << QByteArray("http:// and www. and http://.") << QByteArrayList();
    QTest::newRow("non-ASCII kept") << QByteArray("http://b\xc3\xbc" "cher.de/\xc3\xa9 x")
                                    << QByteArrayList{"http://b\xc3\xbc" "cher.de/\xc3\xa9"};
    // The length 17 keeps the NUL and the z after it in the text.
    QTest::newRow("tab and NUL end it") << QByteArray("www.a.b\twww.c.d\0z", 17) << QByteArrayList{"www.a.b", "www.c.d"};
}

void tst_UrlFinder::findUrls()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, addresses);
    QByteArrayList found;
    // second is the end, so the length is second minus first. For example, the address in "in a
    // sentence" runs from 4 to 30, which is 26 bytes.
    for (const auto& range : UrlFinder::FindUrls(text))
        found << text.mid(range.first, range.second - range.first);
    QCOMPARE(found, addresses);
}

QTEST_GUILESS_MAIN(tst_UrlFinder)
#include "tst_urlfinder.moc"
