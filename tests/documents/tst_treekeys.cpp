#include "TwoDocuments.h"

// The open-files tree from the keyboard: the arrow keys move the selection, Enter or Space
// switches to the selected document as a click does.
class tst_TreeKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysOnTheTree_data();
    void keysOnTheTree();
};

void tst_TreeKeys::keysOnTheTree_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void tst_TreeKeys::keysOnTheTree()
{
    QFETCH(int, key);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    QTreeWidget* tree = docs.form().tvFiles;
    tree->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&docs.form()));

    // The arrow keys only move the selection.
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(docs.selectedKey(), docs.a);
    QCOMPARE(docs.form().document().Path(), docs.b);
    QCOMPARE(docs.text(), QByteArray("bravo\n"));

    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(docs.form().document().Path(), docs.a);
    QCOMPARE(docs.text(), QByteArray("alpha\n"));
    QCOMPARE(docs.selectedKey(), docs.a);
    QCOMPARE(docs.form().windowTitle(),
             QStringLiteral("Pyx Dudor [ a.txt ] Lines: 2 | Col: 0 | Current Line: 1"));

    // On the root, as a click there, the key does nothing.
    QTest::keyClick(tree, Qt::Key_Home);
    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(docs.form().document().Path(), docs.a);
    QVERIFY(docs.app.messages.shown().isEmpty());
}

QTEST_MAIN(tst_TreeKeys)
#include "tst_treekeys.moc"
