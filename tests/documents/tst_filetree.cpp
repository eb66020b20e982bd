/*
 * Clicks nodes of the open-files tree through TwoDocuments, which starts the app with a.txt and
 * b.txt open, types into the editor and clicks nodes by key. A switch writes the document being
 * left to its file before loading the clicked one. The tests cover that path, clicks that change
 * nothing, a node whose file was deleted, writes that fail, a dot-named file and the theme being
 * read again on a switch. Message checks read the scripted message log, which shownStyles turns
 * into a list of styles.
 */
#include "documents/FileTree.h"
#include "TwoDocuments.h"

#include "settings/modSettings.h"

#include <QDir>

namespace {
// Keeps order and repeats, so a row can expect {52, 48} as two messages in that order.
QList<int> shownStyles(const ScriptedMessages& messages)
{
    QList<int> list;
    for (const auto& shown : messages.shown())
        list << shown.style;
    return list;
}
} // namespace

// Switching documents with a click on the open-files tree.
class tst_FileTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchWritesTheDocumentBeingLeft();
    void clickOnCurrentNodeOrRootWritesNothing_data();
    void clickOnCurrentNodeOrRootWritesNothing();
    void nodeWhoseFileIsGone_data();
    void nodeWhoseFileIsGone();
    void failedWriteOfDocumentBeingLeftDoesNotSwitch_data();
    void failedWriteOfDocumentBeingLeftDoesNotSwitch();
    void switchAppliesTheStoredTheme();
    void fileWhoseNameStartsWithDotSwitchesLikeAnyOther();
};

void tst_FileTree::switchWritesTheDocumentBeingLeft()
{
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth(true));
    QCOMPARE(docs.text(), QByteArray("alpha\n"));
    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("a.txt.pyxn")), QByteArray("alpha\n"));
    QCOMPARE(docs.app.setting("RecentFile", "RecentFile1"), docs.a);

    // Typed at caret 0, so a's text becomes XYalpha\n; the click on b must write exactly that to a
    // before loading b.
    docs.type("XY");
    docs.click(docs.b);
    QCOMPARE(TempAppFolder::read(docs.a), QByteArray("XYalpha\n"));
    QCOMPARE(docs.text(), QByteArray("bravo\n"));
    QCOMPARE(docs.form().document().Path(), docs.b);
    QCOMPARE(docs.selectedKey(), docs.b);
    QCOMPARE(docs.form().rtfMain->SelStart(), 0);
    QCOMPARE(docs.form().windowTitle(),
             QStringLiteral("Pyx Dudor [ b.txt ] Lines: 2 | Col: 0 | Current Line: 1"));
    // The document being left gets no backup copy: its copy is still the one taken when it was loaded.
    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("a.txt.pyxn")), QByteArray("alpha\n"));

    // Coming back reads a from disk, so the text is the written XYalpha\n and is not marked
    // modified.
    docs.click(docs.a);
    QCOMPARE(docs.text(), QByteArray("XYalpha\n"));
    QVERIFY(!docs.form().rtfMain->IsModified());
    QVERIFY(docs.app.messages.shown().isEmpty());
}

void tst_FileTree::clickOnCurrentNodeOrRootWritesNothing_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("current document's node") << false;
    QTest::newRow("root") << true;
}

void tst_FileTree::clickOnCurrentNodeOrRootWritesNothing()
{
    QFETCH(bool, root);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth(true));
    docs.type("XY");
    // Neither click is a switch: both files stay as loaded and the typed edit stays unsaved,
    // though the clicked node becomes the selected one.
    const QString clicked = root ? QStringLiteral("ROOT") : docs.a;
    docs.click(clicked);
    QCOMPARE(docs.selectedKey(), clicked);
    QCOMPARE(TempAppFolder::read(docs.a), QByteArray("alpha\n"));
    QCOMPARE(TempAppFolder::read(docs.b), QByteArray("bravo\n"));
    QCOMPARE(docs.text(), QByteArray("XYalpha\n"));
    QVERIFY(docs.form().rtfMain->IsModified());
    QCOMPARE(docs.form().document().Path(), docs.a);
    QVERIFY(docs.app.messages.shown().isEmpty());
}

void tst_FileTree::nodeWhoseFileIsGone_data()
{
    QTest::addColumn<short>("answer");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QList<int>>("styles");
    QTest::addColumn<bool>("loadsBackup");
    const QString question =
        QStringLiteral("File not found, would you like to load this file from a backup?");
    // Each row gives the answer to the file-not-found question, whether a Res_ copy of a exists,
    // the prompts and styles expected in order, and whether that copy becomes the document.
    QTest::newRow("No") << short(modMain::vbNo) << true << QStringList{question} << QList<int>{52} << false;
    QTest::newRow("Yes, backup in Res_")
        << short(modMain::vbYes) << true << QStringList{question} << QList<int>{52} << true;
    QTest::newRow("Yes, no backup")
        << short(modMain::vbYes) << false
        << QStringList{question, QStringLiteral("Backup for this file is missing or invalid")}
        << QList<int>{52, 48} << false;
}

void tst_FileTree::nodeWhoseFileIsGone()
{
    QFETCH(short, answer);
    QFETCH(bool, backup);
    QFETCH(QStringList, prompts);
    QFETCH(QList<int>, styles);
    QFETCH(bool, loadsBackup);
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    // A third document, current, below the other two: the missing node is not next to it.
    const QString c = docs.app.folder.write("docs/c.txt", "charlie\n");
    // chosen feeds the Open dialog's file choice, so triggering mnuOpen opens c and makes it
    // current.
    docs.chosen << c;
    docs.form().menuItem("mnuOpen")->trigger();
    docs.app.messages.clear();
    const QString backupPath = AppPaths::InDocumentFolder("a.txt.pyxn");
    // The copy taken when a was loaded is removed, so only the row's Res_ copy, if there is one,
    // can serve as the backup.
    QFile::remove(backupPath);
    if (backup)
        docs.app.folder.write("Res_/a.txt.pyxn", "alpha from the backup\n");
    QVERIFY(QFile::remove(docs.a));
    // Typed into c, the current document, so each row can tell whether c was written on leaving.
    docs.type("XY");

    docs.app.messages.answer(answer);
    docs.click(docs.a);
    QCOMPARE(docs.app.messages.prompts(), prompts);
    QCOMPARE(shownStyles(docs.app.messages), styles);
    for (const auto& shown : docs.app.messages.shown()) {
        QCOMPARE(shown.title, QStringLiteral("Pyx Dudor"));
        QVERIFY(!shown.logged);
    }
    // Neither the messages nor the log text record the file-not-found question.
    QVERIFY(!logText().contains("File not found"));

    // Loading the backup is a real switch, so c is written with its edit. Otherwise a's node is
    // removed, c stays current and its edit stays unsaved.
    if (loadsBackup) {
        // The node keeps the missing file's key; the backup copy is the document now.
        QVERIFY(modMain::TreeNode(*docs.form().tvFiles, docs.a));
        QCOMPARE(docs.form().document().Path(), backupPath);
        QCOMPARE(docs.text(), QByteArray("alpha from the backup\n"));
        QCOMPARE(TempAppFolder::read(c), QByteArray("XYcharlie\n"));
        QCOMPARE(docs.selectedKey(), docs.a);
    } else {
        QVERIFY(!modMain::TreeNode(*docs.form().tvFiles, docs.a));
        QCOMPARE(docs.form().document().Path(), c);
        QCOMPARE(docs.text(), QByteArray("XYcharlie\n"));
        QCOMPARE(TempAppFolder::read(c), QByteArray("charlie\n"));
        // The current document's node is the selected one again.
        QCOMPARE(docs.selectedKey(), c);
    }
}

void tst_FileTree::failedWriteOfDocumentBeingLeftDoesNotSwitch_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("its folder was removed") << "folder removed";
    QTest::newRow("a folder stands in its place") << "replaced by a folder";
    QTest::newRow("the file is read-only") << "read-only";
}

void tst_FileTree::failedWriteOfDocumentBeingLeftDoesNotSwitch()
{
    QFETCH(QString, fault);
    TwoDocuments docs(QStringLiteral("docs/sub"));
    QVERIFY(docs.startWithBoth(true));
    docs.type("XY");
    const QString recentBefore = docs.app.setting("RecentFile", "RecentFile1");
    // Each fault makes writing a fail in a different way: no folder, a folder at the file's path,
    // or no write permission.
    if (fault == "folder removed") {
        QVERIFY(QDir(QFileInfo(docs.a).absolutePath()).removeRecursively());
    } else if (fault == "replaced by a folder") {
        QVERIFY(QFile::remove(docs.a));
        QVERIFY(QDir().mkpath(docs.a));
    } else {
        QVERIFY(QFile::setPermissions(docs.a, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }

    // The failed write must cancel the switch: a stays current, modified and selected, b is
    // neither loaded nor written, and the recent-file entry is unchanged.
    docs.click(docs.b);
    QCOMPARE(docs.form().document().Path(), docs.a);
    QCOMPARE(docs.text(), QByteArray("XYalpha\n"));
    QVERIFY(docs.form().rtfMain->IsModified());
    QCOMPARE(docs.selectedKey(), docs.a);
    QVERIFY(docs.form().windowTitle().startsWith(QStringLiteral("Pyx Dudor [ a.txt ]")));
    QCOMPARE(TempAppFolder::read(docs.b), QByteArray("bravo\n"));
    QCOMPARE(docs.app.setting("RecentFile", "RecentFile1"), recentBefore);

    // Exactly one message, naming a's path, and it is also written to the log.
    QCOMPARE(docs.app.messages.shown().size(), 1);
    const modMain::MessageRequest& shown = docs.app.messages.shown().first();
    QVERIFY2(shown.prompt.contains(docs.a), qPrintable(shown.prompt));
    QCOMPARE(shown.style, 48);
    QVERIFY(shown.logged);
    QVERIFY(logText().contains(docs.a));
    if (fault == "read-only")
        QCOMPARE(TempAppFolder::read(docs.a), QByteArray("alpha\n"));
}

void tst_FileTree::fileWhoseNameStartsWithDotSwitchesLikeAnyOther()
{
    TwoDocuments docs;
    // Written before start, but the app starts with a only; the dot file is opened through
    // mnuOpen.
    const QString hidden = docs.app.folder.write(QStringLiteral("docs/.hidden.txt"), "dot file\n");
    QVERIFY(docs.app.start(docs.a));
    docs.chosen << hidden;
    docs.form().menuItem(QStringLiteral("mnuOpen"))->trigger();
    QCOMPARE(docs.form().document().Path(), hidden);
    docs.app.messages.clear();

    // Leaving and coming back makes the second click a real switch into the dot-named file.
    docs.click(docs.a);
    docs.click(hidden);
    QCOMPARE(docs.form().document().Path(), hidden);
    QCOMPARE(docs.text(), QByteArray("dot file\n"));
    QVERIFY(modMain::TreeNode(*docs.form().tvFiles, hidden));
    QVERIFY2(docs.app.messages.shown().isEmpty(), qPrintable(docs.app.messages.prompts().join(" / ")));
}

void tst_FileTree::switchAppliesTheStoredTheme()
{
    TwoDocuments docs;
    QVERIFY(docs.startWithBoth());
    // Another copy of the program chose Nightvision meanwhile.
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), "Settings", "Theme", "4");
    docs.click(docs.a);
    QCOMPARE(docs.form().rtfMain->BackColor(), QColor(Qt::black));
    const long fore =
        docs.form().rtfMain->editorWidget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0);
    QCOMPARE(fore, 0x00FF00L);
    QVERIFY(docs.form().menuItem("mnuThemeNightVision")->isChecked());
    QVERIFY(!docs.form().menuItem("mnuThemeStandard")->isChecked());
}

QTEST_MAIN(tst_FileTree)
#include "tst_filetree.moc"
