#include "search/FindLayout.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<FindLayout::Fit>)

// The Find and Replace dialog's geometry worked out without a window: how much the twips layout
// grows for a font, and where the dialog goes so that it does not cover a match.
class tst_FindLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaleToFit_data();
    void scaleToFit();
    void clearOf_data();
    void clearOf();
};

void tst_FindLayout::scaleToFit_data()
{
    QTest::addColumn<QList<FindLayout::Fit>>("controls");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("scale");
    // 1440 twips are 96 pixels at 96 DPI, 144 at 144 DPI.
    const QRectF inch(0, 0, 1440, 1440);
    QTest::newRow("fits: no growth") << QList<FindLayout::Fit>{{inch, QSize(90, 20)}} << 96.0 << 1.0;
    QTest::newRow("wider caption") << QList<FindLayout::Fit>{{inch, QSize(120, 20)}} << 96.0 << 1.25;
    QTest::newRow("the neediest control counts")
        << QList<FindLayout::Fit>{{inch, QSize(120, 0)}, {QRectF(0, 0, 720, 720), QSize(0, 72)}} << 96.0
        << 1.5;
    QTest::newRow("same caption at 144 DPI fits")
        << QList<FindLayout::Fit>{{inch, QSize(120, 20)}} << 144.0 << 1.0;
    QTest::newRow("nothing needed") << QList<FindLayout::Fit>{{inch, QSize()}} << 96.0 << 1.0;
}

void tst_FindLayout::scaleToFit()
{
    QFETCH(QList<FindLayout::Fit>, controls);
    QFETCH(double, dpi);
    QFETCH(double, scale);
    QCOMPARE(FindLayout::ScaleToFit(controls, dpi), scale);
    // Grown by that scale, every control holds what it needs.
    for (const FindLayout::Fit& control : controls) {
        const QRect placed = FindLayout::ToPixels(control.twips, scale, dpi);
        QVERIFY(placed.width() >= control.needed.width());
        QVERIFY(placed.height() >= control.needed.height());
    }
}

void tst_FindLayout::clearOf_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("match");
    QTest::addColumn<QPoint>("place");
    // A 1000 x 800 screen, a dialog of 400 x 100 and a match of 60 x 16.
    QTest::newRow("covers nothing: stays")
        << QRect(100, 100, 400, 100) << QRect(100, 300, 60, 16) << QPoint(100, 100);
    QTest::newRow("covers it: just below, the nearer side")
        << QRect(100, 100, 400, 100) << QRect(200, 120, 60, 16) << QPoint(100, 144);
    QTest::newRow("covers it: just above, the nearer side")
        << QRect(100, 300, 400, 100) << QRect(200, 380, 60, 16) << QPoint(100, 272);
    QTest::newRow("no room below: above")
        << QRect(100, 680, 400, 100) << QRect(200, 700, 60, 16) << QPoint(100, 592);
    QTest::newRow("no room above: below")
        << QRect(100, 0, 400, 100) << QRect(200, 20, 60, 16) << QPoint(100, 44);
    QTest::newRow("a tall match: beside it")
        << QRect(100, 100, 400, 100) << QRect(200, 0, 60, 800) << QPoint(268, 100);
}

void tst_FindLayout::clearOf()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, match);
    QFETCH(QPoint, place);
    const QRect screen(0, 0, 1000, 800);
    const QPoint to = FindLayout::ClearOf(frame, match, screen);
    QCOMPARE(to, place);
    QVERIFY(!QRect(to, frame.size()).intersects(match));
    QVERIFY(screen.contains(QRect(to, frame.size())));
}

QTEST_GUILESS_MAIN(tst_FindLayout)
#include "tst_findlayout.moc"
