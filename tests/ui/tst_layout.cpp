/*
 * Checks the main window's layout arithmetic, all in twips, without a window. Compute takes the
 * ShowTree and ShowLines setting strings, an inner width, two heights and a splitter drop point.
 * It returns where the file tree, line gutter, editor and splitter grip go, or that the window is
 * too small. ClampSplitter keeps a dragged splitter bar inside the window width.
 */
#include "ui/Layout.h"

#include <QTest>

class tst_Layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesTreeGutterAndEditor_data();
    void placesTreeGutterAndEditor();
    void tooSmallWindow_data();
    void tooSmallWindow();
    void splitterStaysInsideTheWindow_data();
    void splitterStaysInsideTheWindow();
};

void tst_Layout::placesTreeGutterAndEditor_data()
{
    QTest::addColumn<QString>("showTree");
    QTest::addColumn<QString>("showLines");
    QTest::addColumn<double>("split");
    QTest::addColumn<double>("treeWidth");
    QTest::addColumn<bool>("gutter");
    QTest::addColumn<double>("gutterLeft");
    QTest::addColumn<double>("editorLeft");
    QTest::addColumn<double>("editorWidth");
    // A window 9000 twips wide inside.
    QTest::newRow("tree and gutter") << "1" << "1" << 0.0 << 2500.0 << true << 2550.0 << 3175.0 << 9000.0 - 3175;
    // Tree only: the tree is 2500 wide, the editor starts 60 past it at 2560, and its width is
    // 9000 less 2520, which is 6480.
    QTest::newRow("tree only") << "1" << "0" << 0.0 << 2500.0 << false << 0.0 << 2560.0 << 9000.0 - 2520;
    // With the gutter alone, the editor starts at 615 and loses 615 of its width.
    QTest::newRow("gutter only") << "0" << "1" << 0.0 << 0.0 << true << 0.0 << 615.0 << 9000.0 - 615;
    // With neither shown, the editor starts at 0 and is 20 narrower than the window.
    QTest::newRow("neither") << "0" << "0" << 0.0 << 0.0 << false << 0.0 << 0.0 << 9000.0 - 20;
    // A drop at 4000 makes the tree 4000 wide, and the editor moves with it to 4060.
    QTest::newRow("splitter dropped at 4000") << "1" << "0" << 4000.0 << 4000.0 << false << 0.0 << 4060.0
                                              << 9000.0 - 4020;
    // A drop at 800 is below the minimum, so the tree gets the standard 2500.
    QTest::newRow("splitter dropped at 800 gives the minimum") << "1" << "0" << 800.0 << 2500.0 << false << 0.0
                                                               << 2560.0 << 9000.0 - 2520;
    // An empty ShowTree leaves the tree hidden but, unlike "0", puts the gutter at 50 and the
    // editor at 675.
    QTest::newRow("no ShowTree stored, gutter on") << "" << "1" << 0.0 << 0.0 << true << 50.0 << 675.0 << 9000.0 - 675;
}

void tst_Layout::placesTreeGutterAndEditor()
{
    QFETCH(QString, showTree);
    QFETCH(QString, showLines);
    QFETCH(double, split);
    // The 5000 must come back as the editor height and the 5600 as the grip height.
    Layout::Input in{showTree, showLines, 9000, 5000, 5600, split};
    const Layout::Result r = Layout::Compute(in);
    QVERIFY(!r.tooSmall);
    QTEST(r.treeWidth, "treeWidth");
    // The tree counts as visible exactly when it has a width.
    QCOMPARE(r.treeVisible, r.treeWidth > 0);
    QTEST(r.gutterVisible, "gutter");
    // Rows without a gutter don't check its position.
    if (r.gutterVisible)
        QTEST(r.gutterLeft, "gutterLeft");
    QTEST(r.editorLeft, "editorLeft");
    QTEST(r.editorWidth, "editorWidth");
    QCOMPARE(r.editorHeight, 5000.0);
    // The grip sits at the tree's right edge, which is 0 when there is no tree.
    QCOMPARE(r.gripLeft, r.treeWidth);
    QCOMPARE(r.gripHeight, 5600.0);
}

void tst_Layout::tooSmallWindow_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("tooSmall");
    // 2000 twips is accepted in both directions, and one twip short in either is too small.
    QTest::newRow("1999 by 3000") << 1999.0 << 3000.0 << true;
    QTest::newRow("3000 by 1999") << 3000.0 << 1999.0 << true;
    QTest::newRow("2000 by 2000") << 2000.0 << 2000.0 << false;
}

void tst_Layout::tooSmallWindow()
{
    QFETCH(double, width);
    QFETCH(double, height);
    Layout::Input in{"1", "1", width, height, height, 0};
    QTEST(Layout::Compute(in).tooSmall, "tooSmall");
}

void tst_Layout::splitterStaysInsideTheWindow_data()
{
    QTest::addColumn<double>("mouse");
    QTest::addColumn<double>("bar");
    // In a 9000 window the bar stays 500 from each side: 120 gives 500, and 8900 gives 9000 less
    // 500, which is 8500.
    QTest::newRow("left limit") << 120.0 << 500.0;
    QTest::newRow("inside") << 3000.0 << 3000.0;
    QTest::newRow("at the right limit") << 8500.0 << 8500.0;
    QTest::newRow("right limit") << 8900.0 << 8500.0;
}

void tst_Layout::splitterStaysInsideTheWindow()
{
    QFETCH(double, mouse);
    QTEST(Layout::ClampSplitter(mouse, 9000), "bar");
}

QTEST_GUILESS_MAIN(tst_Layout)
#include "tst_layout.moc"
