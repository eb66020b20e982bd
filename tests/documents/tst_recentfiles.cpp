/*
 * Tests the recent-files list of the File menu while the program runs. Session wraps RunningApp
 * and answers each Open dialog with the next path queued in chosen, so open() queues a path and
 * triggers mnuOpen. entries, paths and stored read menu slots 1 to 5 and settings keys RecentFile1
 * to RecentFile5. Each test can therefore compare what the menu shows, the path each item carries
 * and what the settings file keeps. The tests cover newest-first order with at most four entries,
 * documents already listed, equal file names, deleted files, unsaved edits, clearing on exit and a
 * broken settings section.
 */
#include "RunningApp.h"

#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "ui/CommonDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTest>

namespace {
// The running program with the Open dialog answered by the test.
struct Session
{
    RunningApp app;
    // Paths handed to the Open dialog, front first; when the queue is empty the dialog is answered
    // with an empty string.
    QStringList chosen;

    Session()
    {
        // The chooser captures this, so the destructor removes it; otherwise a later dialog would
        // read a destroyed Session.
        CommonDialog::SetChooser([this](const CommonDialog::Request&) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        });
    }
    ~Session() { CommonDialog::SetChooser({}); }

    frmMain& form() { return app.form(); }
    QAction* item(int i) { return form().menuItem(QStringLiteral("mnuRecentFile%1").arg(i)); }
    QString document(const QString& name, const QByteArray& bytes = "text\n")
    {
        return app.folder.write(name, bytes);
    }
    void open(const QString& path)
    {
        chosen << path;
        form().menuItem(QStringLiteral("mnuOpen"))->trigger();
    }
    // What the menu shows: the caption of every visible entry.
    QStringList entries()
    {
        QStringList shown;
        // Slots 1 to 5 are read although at most four entries show, so a fifth entry appearing
        // would fail the comparisons.
        for (int i = 1; i <= 5; ++i)
            if (item(i)->isVisible())
                shown << item(i)->text();
        return shown;
    }
    QStringList paths()
    {
        QStringList tags;
        for (int i = 1; i <= 5; ++i)
            if (item(i)->isVisible())
                tags << item(i)->data().toString();
        return tags;
    }
    QStringList stored()
    {
        QStringList keys;
        // Every key is read, and a key missing from the settings compares equal to kAbsent in the
        // tests.
        for (int i = 1; i <= 5; ++i)
            keys << app.setting(QStringLiteral("RecentFile"), QStringLiteral("RecentFile%1").arg(i));
        return keys;
    }
};

const QString kAbsent = QStringLiteral("<absent>");
} // namespace

class tst_RecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyListHidesTheMenuItems_data();
    void emptyListHidesTheMenuItems();
    void newestFirstAndFourAtMost();
    void listedDocumentKeepsItsPlace();
    void sameFileNameInTwoFolders();
    void entryWhoseFileIsGone();
    void entryWithUnsavedEditsAsksFirst_data();
    void entryWithUnsavedEditsAsksFirst();
    void clearMRU();
    void brokenSectionDoesNotStopTheProgram();
};

void tst_RecentFiles::emptyListHidesTheMenuItems_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("empty section") << QByteArray("[RecentFile]\r\n");
    // An empty first entry hides the whole list, even though RecentFile2 holds a path.
    QTest::newRow("first entry empty")
        << QByteArray("[RecentFile]\r\nRecentFile1=\r\nRecentFile2=/tmp/x.txt\r\n");
}

void tst_RecentFiles::emptyListHidesTheMenuItems()
{
    QFETCH(QByteArray, ini);
    Session s;
    if (!ini.isEmpty())
        s.app.settingsFile(ini);
    QVERIFY(s.app.start());
    // Starts at 0 so that item 0 is also hidden when the list is empty; it becomes visible once a
    // document is opened.
    for (int i = 0; i <= 5; ++i)
        QVERIFY2(!s.item(i)->isVisible(), qPrintable(QString::number(i)));
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_RecentFiles::newestFirstAndFourAtMost()
{
    Session s;
    QVERIFY(s.app.start());
    const QString a = s.document("a.txt"), b = s.document("b.txt"), c = s.document("c.txt");
    for (const QString& path : {a, b, c})
        s.open(path);
    QVERIFY(s.item(0)->isVisible());
    QCOMPARE(s.entries(), (QStringList{"1. c.txt", "2. b.txt", "3. a.txt"}));
    QCOMPARE(s.paths(), (QStringList{c, b, a}));
    // Three opens fill the first three keys and leave the last two absent.
    QCOMPARE(s.stored(), (QStringList{c, b, a, kAbsent, kAbsent}));

    const QString d = s.document("d.txt"), e = s.document("e.txt");
    s.open(d);
    s.open(e);
    // After five opens the oldest path, a, drops out and the menu keeps four entries.
    QCOMPARE(s.entries(), (QStringList{"1. e.txt", "2. d.txt", "3. c.txt", "4. b.txt"}));
    QCOMPARE(s.paths(), (QStringList{e, d, c, b}));
    // Key 5 stays absent, so the stored list also stops at four.
    QCOMPARE(s.stored(), (QStringList{e, d, c, b, kAbsent}));
}

void tst_RecentFiles::listedDocumentKeepsItsPlace()
{
    Session s;
    QVERIFY(s.app.start());
    const QString a = s.document("a.txt", "alpha\n"), b = s.document("b.txt"), c = s.document("c.txt");
    for (const QString& path : {a, b, c})
        s.open(path);
    s.app.messages.clear();

    // Choosing the oldest entry loads it without moving it.
    s.item(3)->trigger();
    QCOMPARE(s.form().document().Path(), a);
    QCOMPARE(s.form().rtfMain->TextBytes(), QByteArray("alpha\n"));
    // "alpha\n" counts as 2 lines because the final line end starts an empty second line.
    QCOMPARE(s.form().windowTitle(),
             QStringLiteral("Pyx Dudor [ a.txt ] Lines: 2 | Col: 0 | Current Line: 1"));
    // Loading from the list also writes the backup copy a.txt.pyxn into the document folder.
    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("a.txt.pyxn")), QByteArray("alpha\n"));

    QTest::keyClicks(s.form().rtfMain->editorWidget(), "XY");
    s.form().menuItem("nnuSave")->trigger();
    QCOMPARE(TempAppFolder::read(a), QByteArray("XYalpha\n"));
    // Saving a document that is already listed leaves the order unchanged: c, b, a.
    QCOMPARE(s.paths(), (QStringList{c, b, a}));
    QCOMPARE(s.stored(), (QStringList{c, b, a, kAbsent, kAbsent}));
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_RecentFiles::sameFileNameInTwoFolders()
{
    Session s;
    QVERIFY(s.app.start());
    const QString first = s.document("one/notes.txt", "first\n"),
                  second = s.document("two/notes.txt", "second\n");
    s.open(first);
    s.open(second);
    QCOMPARE(s.entries(), (QStringList{"1. notes.txt", "2. notes.txt"}));
    QCOMPARE(s.paths(), (QStringList{second, first}));

    // Item 2 carries the first folder's path, so loading goes by the stored path and not by the
    // caption.
    s.item(2)->trigger();
    QCOMPARE(s.form().document().Path(), first);
    QCOMPARE(s.form().rtfMain->TextBytes(), QByteArray("first\n"));
}

void tst_RecentFiles::entryWhoseFileIsGone()
{
    Session s;
    QVERIFY(s.app.start());
    const QString a = s.document("a.txt"), b = s.document("b.txt", "bravo\n");
    s.open(a);
    s.open(b);
    QVERIFY(QFile::remove(a));
    s.app.messages.clear();
    const QString caption = s.form().windowTitle();

    // Item 2 is a, whose file was deleted above.
    s.item(2)->trigger();
    QCOMPARE(s.app.messages.prompts(), QStringList("I'm sorry, the file you asked for does not exist"));
    QCOMPARE(s.app.messages.shown().first().style, 64);
    QCOMPARE(s.app.messages.shown().first().title, QStringLiteral("Pyx Dudor"));
    // The notice about the missing file is shown but not logged.
    QVERIFY(!s.app.messages.shown().first().logged);
    // The entry of the deleted file stays in both the menu and the settings, and the open document
    // and title are untouched.
    QCOMPARE(s.paths(), (QStringList{b, a}));
    QCOMPARE(s.stored(), (QStringList{b, a, kAbsent, kAbsent, kAbsent}));
    QCOMPARE(s.form().document().Path(), b);
    QCOMPARE(s.form().rtfMain->TextBytes(), QByteArray("bravo\n"));
    QCOMPARE(s.form().windowTitle(), caption);
}

void tst_RecentFiles::entryWithUnsavedEditsAsksFirst_data()
{
    QTest::addColumn<short>("answer");
    QTest::addColumn<QByteArray>("leftFile");
    QTest::newRow("No: the edits are given up") << short(modMain::vbNo) << QByteArray("bravo\n");
    // Yes saves b with the typed "XY" before loading a; No loads a and leaves b's file as it was.
    QTest::newRow("Yes: saved, then the entry loads") << short(modMain::vbYes) << QByteArray("XYbravo\n");
}

void tst_RecentFiles::entryWithUnsavedEditsAsksFirst()
{
    QFETCH(short, answer);
    QFETCH(QByteArray, leftFile);
    Session s;
    QVERIFY(s.app.start());
    const QString a = s.document("a.txt", "alpha\n"), b = s.document("b.txt", "bravo\n");
    s.open(a);
    s.open(b);
    QTest::keyClicks(s.form().rtfMain->editorWidget(), "XY");
    s.app.messages.clear();

    s.app.messages.answer(answer);
    s.item(2)->trigger();
    QCOMPARE(s.app.messages.prompts(), QStringList("Would you like to save your work first?"));
    QCOMPARE(s.app.messages.shown().first().style, 35);
    QCOMPARE(TempAppFolder::read(b), leftFile);
    QCOMPARE(s.form().document().Path(), a);
    QCOMPARE(s.form().rtfMain->TextBytes(), QByteArray("alpha\n"));
    // The newly loaded document starts unmodified in both rows.
    QVERIFY(!s.form().rtfMain->IsModified());
    // Both documents were already listed, so the order stays b, a.
    QCOMPARE(s.paths(), (QStringList{b, a}));
}

void tst_RecentFiles::clearMRU()
{
    Session s;
    QVERIFY(s.app.start());
    const QString a = s.document("a.txt");
    s.open(a);
    s.app.messages.clear();
    // Before the command the clear-on-exit flag is empty.
    QVERIFY(s.form().ClearMRUOnExit.isEmpty());

    s.form().menuItem("mnuClearMRU")->trigger();
    QCOMPARE(s.app.messages.prompts(),
             QStringList("MRU has been set to be cleaned when you close Pyx Dudor"));
    QCOMPARE(s.app.messages.shown().first().style, 64);
    QCOMPARE(s.app.messages.shown().first().title, QStringLiteral("Pyx Dudor"));
    QCOMPARE(s.form().ClearMRUOnExit, QStringLiteral("Yes"));
    // Until the program closes, the list stays in the menu and in the settings.
    QCOMPARE(s.entries(), QStringList("1. a.txt"));
    QCOMPARE(s.app.setting("RecentFile", "RecentFile1"), a);
}

void tst_RecentFiles::brokenSectionDoesNotStopTheProgram()
{
    Session s;
    const QString listed = s.document("listed.txt");
    // The section has a valid first entry followed by a line without an equals sign.
    s.app.settingsFile("[RecentFile]\r\nRecentFile1=" + listed.toUtf8() +
                       "\r\nthis line has no equals sign\r\n");
    QVERIFY(s.app.start());
    QVERIFY(!s.app.messages.shown().isEmpty());
    // Start-up reports the broken section but still succeeds.
    QVERIFY(s.app.messages.prompts().first().startsWith(QStringLiteral("Error number: 1002")));

    // Opening a document still works; the broken list is reported again, not fatal.
    s.app.messages.clear();
    const QString other = s.document("other.txt", "other\n");
    s.open(other);
    QCOMPARE(s.form().document().Path(), other);
    QCOMPARE(s.form().rtfMain->TextBytes(), QByteArray("other\n"));
    QVERIFY(s.app.messages.prompts().join('\n').contains(QStringLiteral("Error number: 1002")));
}

QTEST_MAIN(tst_RecentFiles)
#include "tst_recentfiles.moc"
