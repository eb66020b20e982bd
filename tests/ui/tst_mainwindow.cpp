/*
 * Runs the real program through RunningApp and checks the main window. It covers the menu's first
 * state, the file tree and line gutter with their stored settings, and a splitter drag followed by
 * a resize. It also covers the too-small-window notice, word wrap, caption texts, and the error
 * for adding a path to the tree twice. Each test starts its own app in a fresh folder, with boxes
 * answered and recorded by ScriptedMessages. Positions are compared in pixels converted from
 * twips, within one pixel.
 */
#include "documents/FileTree.h"
#include "RunningApp.h"

#include "documents/Caption.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"
#include "ui/SplitterGrip.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {
// Pixel positions come from twips, so allow a pixel of rounding.
bool near(int pixels, double twips) { return qAbs(pixels - Twips::ToPixels(twips)) <= 1; }
} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuStartsEnabledWithRecentFilesHidden();
    void fileTreeToggle();
    void gutterShownBySetting();
    void splitterDragThenResize();
    void tooSmallWindowIsNotLaidOut();
    void wordWrapToggle();
    void captionForms_data();
    void captionForms();
    void captionRejectsUnknownCommand_data();
    void captionRejectsUnknownCommand();
    void secondNodeForSamePathIsRefused();
};

void tst_MainWindow::menuStartsEnabledWithRecentFilesHidden()
{
    RunningApp app;
    QVERIFY(app.start());
    // All six recent-file entries, 0 to 5, start hidden.
    for (int i = 0; i <= 5; ++i)
        QVERIFY(!app.form().menuItem(QStringLiteral("mnuRecentFile%1").arg(i))->isVisible());
    QCOMPARE(app.form().menuItem("nnuSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(app.form().menuItem("mnuExit")->text(), QStringLiteral("E&xit"));
    // The File menu must open with New and end with Exit.
    const QList<QAction*> file = app.form().menu("mnuFile")->actions();
    QCOMPARE(file.first()->objectName(), QStringLiteral("mnuNew"));
    QCOMPARE(file.last()->objectName(), QStringLiteral("mnuExit"));
}

void tst_MainWindow::fileTreeToggle()
{
    RunningApp app;
    QVERIFY(app.start());
    frmMain& form = app.form();
    // With no settings file, the tree and grip are hidden and the editor starts at the left edge.
    QVERIFY(!form.tvFiles->isVisible());
    QVERIFY(!form.imgSplitter->isVisible());
    QVERIFY(near(form.rtfMain->x(), 0));

    form.menuItem("mnuFTree")->trigger();
    // Each toggle stores ShowTree at once, so it can be read back while the app runs.
    QCOMPARE(app.setting("Settings", "ShowTree"), QStringLiteral("1"));
    QVERIFY(form.menuItem("mnuFTree")->isChecked());
    QVERIFY(form.tvFiles->isVisible());
    QVERIFY(form.imgSplitter->isVisible());
    // The tree takes the standard 2500 twips and the editor starts at 2560.
    QVERIFY(near(form.tvFiles->width(), 2500));
    QVERIFY(near(form.rtfMain->x(), 2560));

    form.menuItem("mnuFTree")->trigger();
    QCOMPARE(app.setting("Settings", "ShowTree"), QStringLiteral("0"));
    QVERIFY(!form.menuItem("mnuFTree")->isChecked());
    QVERIFY(!form.tvFiles->isVisible());
    QVERIFY(!form.imgSplitter->isVisible());
}

void tst_MainWindow::gutterShownBySetting()
{
    RunningApp app;
    // ShowLines=1 shows the gutter at start-up, 615 twips wide, with the editor starting right
    // after it.
    app.settingsFile("[Settings]\r\nShowLines=1\r\n");
    QVERIFY(app.start());
    QVERIFY(app.form().picLines->isVisible());
    QVERIFY(app.form().menuItem("mnuLNumber")->isChecked());
    QVERIFY(near(app.form().picLines->width(), 615));
    QVERIFY(near(app.form().rtfMain->x(), 615));
}

void tst_MainWindow::splitterDragThenResize()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nShowTree=1\r\nfW=9000\r\n");
    QVERIFY(app.start());
    frmMain& form = app.form();
    SplitterGrip* grip = form.imgSplitter;
    const int target = Twips::ToPixels(4000);

    // Pressing the grip shows the drag bar. Move and release positions are grip-local, so
    // subtracting grip->x() puts the pointer at 4000 twips in the grip's parent.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 10));
    QVERIFY(form.picSplitter->isVisible());
    QTest::mouseMove(grip, QPoint(target - grip->x(), 10));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(target - grip->x(), 10));
    QVERIFY(!form.picSplitter->isVisible());
    // On release the tree takes the drop point as its width.
    QVERIFY(qAbs(form.tvFiles->width() - target) <= 1);

    // Any resize puts the tree back at its standard width.
    form.resize(form.width() + 20, form.height());
    // QTRY is used because the new layout may only come once the resize is handled.
    QTRY_VERIFY(near(form.tvFiles->width(), 2500));
}

void tst_MainWindow::tooSmallWindowIsNotLaidOut()
{
    RunningApp app;
    QVERIFY(app.start());
    frmMain& form = app.form();
    const QRect before = form.rtfMain->geometry();
    const QSize windowBefore = form.size();
    // A drag passes through several sizes that are too small; one notice covers them, shown after
    // the resize was handled, and the window goes back to the size it was laid out at.
    form.resize(Twips::ToPixels(1900), form.height());
    // 1900 twips is under the minimum, but no notice has shown yet; it waits for the resize to be
    // handled.
    QVERIFY(app.messages.shown().isEmpty());
    form.resize(Twips::ToPixels(1500), Twips::ToPixels(1500));
    QTRY_VERIFY(!app.messages.shown().isEmpty());
    // Both too-small sizes together give only one notice.
    QCOMPARE(app.messages.shown().size(), 1);
    QCOMPARE(app.messages.shown().last().prompt, QStringLiteral("Cannot resize any further"));
    QCOMPARE(app.messages.shown().last().style, 48);
    QVERIFY(!app.messages.shown().last().logged);
    // The window goes back to its earlier size, the editor keeps its geometry, and the restore
    // brings no second notice.
    QTRY_COMPARE(form.size(), windowBefore);
    QCOMPARE(form.rtfMain->geometry(), before);
    QCOMPARE(app.messages.shown().size(), 1);
}

void tst_MainWindow::wordWrapToggle()
{
    RunningApp app;
    QVERIFY(app.start());
    frmMain& form = app.form();
    form.menuItem("mnuWordWrap")->trigger();
    // Wrapping puts the right margin 100 twips inside the editor's width. Unwrapping sets the
    // no-wrap margin. Each toggle stores Wordwrap.
    QCOMPARE(form.rtfMain->RightMargin(), form.rtfMain->WidthTwips() - 100);
    QVERIFY(form.menuItem("mnuWordWrap")->isChecked());
    QCOMPARE(app.setting("Settings", "Wordwrap"), QStringLiteral("1"));
    form.menuItem("mnuWordWrap")->trigger();
    QCOMPARE(form.rtfMain->RightMargin(), Twips::NoWrapMargin);
    QVERIFY(!form.menuItem("mnuWordWrap")->isChecked());
    QCOMPARE(app.setting("Settings", "Wordwrap"), QStringLiteral("0"));
}

void tst_MainWindow::captionForms_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    // Arguments are the command, the name, the line count, the column and the current line: 12, 0
    // and 1 show as Lines, Col and Current Line.
    QTest::newRow("document") << 1 << "Pyx Dudor [ dudor.txt ] Lines: 12 | Col: 0 | Current Line: 1";
    QTest::newRow("untitled") << 0 << "Pyx Dudor [ Untitled.pyxn ] Lines: 12 | X: 0 | Y: 1";
    QTest::newRow("loading") << 2 << "Pyx Dudor [ Loading: dudor.txt ] ";
    QTest::newRow("no document") << 3 << "Pyx Dudor [ No document loaded ] Lines: 12 | X: 0 | Y: 1";
}

void tst_MainWindow::captionForms()
{
    QFETCH(int, command);
    QTEST(modMain::ComposeCaption(command, "dudor.txt", 12, 0, 1), "caption");
}

void tst_MainWindow::captionRejectsUnknownCommand_data()
{
    QTest::addColumn<int>("command");
    // Values just outside those the caption rows use, on each side.
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
}

void tst_MainWindow::captionRejectsUnknownCommand()
{
    QFETCH(int, command);
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "a\nb")));
    const QString caption = app.form().windowTitle();
    const QString current = app.form().document().Path();
    // An unknown command shows one box and writes to the error log, but leaves the title and the
    // document's path unchanged.
    modMain::UpdateCaption(app.form(), app.form().document(), command);
    QCOMPARE(app.messages.prompts(), QStringList("Invalid command at entry: UpdateCaption\r\n\r\nCommand value requested: " +
                                                 QString::number(command) + "\r\nValid value's: 0, 1, 2"));
    QCOMPARE(app.messages.shown().first().style, 48);
    QVERIFY(TempAppFolder::read(AppPaths::ErrorLogPath()).contains("Invalid command at entry: UpdateCaption"));
    QCOMPARE(app.form().windowTitle(), caption);
    QCOMPARE(app.form().document().Path(), current);
}

void tst_MainWindow::secondNodeForSamePathIsRefused()
{
    RunningApp app;
    const QString path = app.folder.write("dudor.txt", "x");
    QVERIFY(app.start(path));
    frmMain& form = app.form();
    // Adding a second file gives the tree a selection to compare against.
    modMain::AddFileToTree(*form.tvFiles, "other.txt", app.folder.file("other.txt"));
    QTreeWidgetItem* selected = form.tvFiles->currentItem();

    // The started document is already in the tree, so adding its path again is refused.
    modMain::AddFileToTree(*form.tvFiles, "dudor.txt", path);
    const QString expected =
        "An error occured whilst loading dudor.txt.\r\n\r\nFilename: dudor.txt\r\nPath: " + path +
        "\r\nError: PYXN002\r\n\r\nDescription: Unable to open file\r\n\r\nFriendly description: Attempting to "
        "open a second instance of the same file, may cause problems when attempting to add the file to the "
        "treeview.";
    QCOMPARE(app.messages.prompts(), QStringList(expected));
    QCOMPARE(app.messages.shown().first().style, 48);
    QVERIFY(TempAppFolder::read(AppPaths::ErrorLogPath()).contains("Error: PYXN002"));
    // The first top-level item still holds two children: the started document and other.txt.
    QCOMPARE(form.tvFiles->topLevelItem(0)->childCount(), 2);
    // The refusal leaves the selection where it was.
    QCOMPARE(form.tvFiles->currentItem(), selected);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
