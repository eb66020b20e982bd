/*
 * Tests Close All from the File menu, and the File menu that a right click on the open-files tree
 * pops up. `TwoDocuments` starts with a.txt and b.txt open. Close All should leave only the ROOT
 * node, an empty editor and the no-document caption, and it should ask a Yes/No/Cancel question
 * first when there are unsaved edits. When no document is current, Close All should do nothing.
 * The right-click test inspects and closes the popup from a timer, because the menu blocks in its
 * own event loop.
 */
#include "documents/FileTree.h"
#include "TwoDocuments.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {
// This is the caption when nothing is open, checked after every Close All that empties the editor.
const QString kNoDocumentCaption = QStringLiteral("Pyx Dudor [ No document loaded ] Lines: 1 | X: 0 | Y: 1");
} // namespace

// Close All, and the File menu that a right click on the open-files tree opens.
class tst_CloseAll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeAllLeavesOnlyTheRoot();
    void closeAllWithoutCurrentDocumentDoesNothing();
    void closeAllAsksAboutUnsavedEdits_data();
    void closeAllAsksAboutUnsavedEdits();
    void rightClickMenuHidesExitItems_data();
    void rightClickMenuHidesExitItems();
};

void tst_CloseAll::closeAllLeavesOnlyTheRoot()
{
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    // Cleared first, so the later check shows that Close All itself sets it.
    docs.form().SkipExitPrompt = false;
    docs.form().menuItem("mnuCloseAll")->trigger();

    QTreeWidget* tree = docs.form().tvFiles;
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Pyx_Dudor"));
    QCOMPARE(root->data(0, modMain::TreeKeyRole).toString(), QStringLiteral("ROOT"));
    QCOMPARE(root->childCount(), 0);
    // The root is collapsed as well as emptied.
    QVERIFY(!root->isExpanded());
    QCOMPARE(docs.form().rtfMain->TextLength(), 0);
    QVERIFY(docs.form().document().Path().isEmpty());
    QCOMPARE(docs.form().windowTitle(), kNoDocumentCaption);
    // Close All sets this, and the close-box check below expects no prompt afterwards.
    QVERIFY(docs.form().SkipExitPrompt);
    QVERIFY(docs.app.messages.shown().isEmpty());
    // Neither file is written when nothing was edited.
    QCOMPARE(TempAppFolder::read(docs.a), QByteArray("alpha\n"));
    QCOMPARE(TempAppFolder::read(docs.b), QByteArray("bravo\n"));
    // Closing the window with its close box right afterwards asks nothing.
    QVERIFY(docs.form().close());
    QVERIFY(docs.app.messages.shown().isEmpty());
}

void tst_CloseAll::closeAllWithoutCurrentDocumentDoesNothing()
{
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    frmMain& form = docs.form();
    // The first Close All leaves no document current; the steps that follow set up state that a
    // second Close All must leave as it is.
    form.menuItem("mnuCloseAll")->trigger();
    // A node added while no document is current must survive a second Close All.
    modMain::AddFileToTree(*form.tvFiles, "b.txt", docs.b);
    QTreeWidgetItem* root = form.tvFiles->topLevelItem(0);
    root->setExpanded(true);
    // Cleared so that finding it still false shows the second Close All returned early.
    form.SkipExitPrompt = false;

    form.menuItem("mnuCloseAll")->trigger();
    // The root is the same item pointer, so the tree was not rebuilt.
    QCOMPARE(form.tvFiles->topLevelItem(0), root);
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 1);
    QVERIFY(!form.SkipExitPrompt);
    QCOMPARE(form.windowTitle(), kNoDocumentCaption);
    QVERIFY(docs.app.messages.shown().isEmpty());
}

void tst_CloseAll::closeAllAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<short>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("fileAfter");
    // readOnly makes a.txt unwritable so that the save after Yes fails. Then nothing closes, and
    // both nodes and the edits remain.
    QTest::newRow("No: edits given up") << short(modMain::vbNo) << false << true << QByteArray("alpha\n");
    QTest::newRow("Yes: saved first") << short(modMain::vbYes) << false << true << QByteArray("XYalpha\n");
    QTest::newRow("Yes, but the save fails")
        << short(modMain::vbYes) << true << false << QByteArray("alpha\n");
}

void tst_CloseAll::closeAllAsksAboutUnsavedEdits()
{
    QFETCH(short, answer);
    QFETCH(bool, readOnly);
    QFETCH(bool, closed);
    QFETCH(QByteArray, fileAfter);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth(true));
    // The caret is at the start of a.txt, so saving gives "XYalpha\n".
    docs.type("XY");
    if (readOnly)
        QVERIFY(QFile::setPermissions(docs.a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    docs.app.messages.answer(answer);
    docs.form().menuItem("mnuCloseAll")->trigger();
    QVERIFY(!docs.app.messages.shown().isEmpty());
    QCOMPARE(docs.app.messages.shown().first().prompt,
             QStringLiteral("Would you like to save your work first?"));
    QCOMPARE(docs.app.messages.shown().first().style, 35);
    // Yes writes the edits before closing, while No and a failed save leave the file as it was.
    QCOMPARE(TempAppFolder::read(docs.a), fileAfter);
    if (closed) {
        QCOMPARE(docs.form().tvFiles->topLevelItem(0)->childCount(), 0);
        QCOMPARE(docs.form().rtfMain->TextLength(), 0);
        QCOMPARE(docs.form().windowTitle(), kNoDocumentCaption);
    } else {
        // A failed save stops Close All: both documents stay, and a.txt is still current with its
        // edits.
        QCOMPARE(docs.form().tvFiles->topLevelItem(0)->childCount(), 2);
        QCOMPARE(docs.text(), QByteArray("XYalpha\n"));
        QCOMPARE(docs.form().document().Path(), docs.a);
    }
}

void tst_CloseAll::rightClickMenuHidesExitItems_data()
{
    QTest::addColumn<bool>("rootSelected");
    QTest::newRow("document node selected") << false;
    QTest::newRow("root selected") << true;
}

void tst_CloseAll::rightClickMenuHidesExitItems()
{
    QFETCH(bool, rootSelected);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    frmMain& form = docs.form();
    QTreeWidgetItem* root = form.tvFiles->topLevelItem(0);
    // Which node is selected before the click decides whether the menu appears.
    form.tvFiles->setCurrentItem(rootSelected ? root : modMain::TreeNode(*form.tvFiles, docs.b));

    // Whatever pops up is looked at, then closed, by a timer running inside the menu's own loop.
    QWidget* popup = nullptr;
    // Starts true so that the not-hidden check cannot pass unless the popup was actually
    // inspected.
    bool exitShown = true;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        // activePopupWidget returns a widget only while a popup is open; closing it ends the
        // menu's loop so the test can go on.
        if (QWidget* shown = QApplication::activePopupWidget()) {
            popup = shown;
            // The exit items and their separator are read while the menu is still open, which is
            // when they should be hidden.
            exitShown = form.menuItem("mnuExit")->isVisible() || form.menuItem("mnuExitSave")->isVisible() ||
                        form.menuItem("mnuSep14")->isVisible();
            shown->close();
        }
    });
    watcher.start();
    // The click lands on the root's row; the selected node, not the one under the mouse, counts.
    QTest::mouseClick(form.tvFiles->viewport(), Qt::RightButton, {},
                      form.tvFiles->visualItemRect(root).center());
    // Leaves time for the timer to fire after the click.
    QTest::qWait(100);
    watcher.stop();
    if (rootSelected) {
        // With the root selected, no menu is shown.
        QVERIFY(!popup);
    } else {
        QCOMPARE(popup, static_cast<QWidget*>(form.menu("mnuFile")));
        QVERIFY(!exitShown);
    }
    // Once the popup has closed, the exit items are visible again.
    QVERIFY(form.menuItem("mnuExit")->isVisible());
    QVERIFY(form.menuItem("mnuExitSave")->isVisible());
    QVERIFY(form.menuItem("mnuSep14")->isVisible());
    // The right click on the root's row did not change the selection.
    QCOMPARE(form.tvFiles->currentItem(), rootSelected ? root : modMain::TreeNode(*form.tvFiles, docs.b));
}

QTEST_MAIN(tst_CloseAll)
#include "tst_closeall.moc"
