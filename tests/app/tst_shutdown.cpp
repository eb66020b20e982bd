/*
 * Tests the main window's ways of ending through FileSession and RunningApp. The tests use them to
 * write documents, start the app, type, queue message answers and dialog choices, and read back
 * messages, dialogs and settings. The tests cover when the save-your-work question is asked, what
 * Yes does, and what Clear MRU removes at close. They also cover the recovery copy on session end,
 * the measures and keys a close stores, and whether a moved window comes back at the same place.
 */
#include "../documents/FileSession.h"
#include "PromptSettings.h"

#include "help/frmAbout.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QMenu>
#include <QTimer>

// How the main window ends: the exit question, the recovery copy when the desktop session ends,
// and what the close stores and cleans up.
class tst_Shutdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitQuestion_data();
    void exitQuestion();
    void yesToExitQuestionShowsSaveAsAndKeepsWindowOpen();
    void yesToUnsavedEditsSavesBeforeClosing_data();
    void yesToUnsavedEditsSavesBeforeClosing();
    void saveAndExitWritesTheDocument();
    void clearMRUDeletesOnlyTheRecentFilesAtClose_data();
    void clearMRUDeletesOnlyTheRecentFilesAtClose();
    void sessionEndWritesRecoveryCopyAndAsksNothing();
    void closeStoresStateAndCleansUp();
    void movedWindowComesBackAtTheSamePlace();
};

namespace {
// The exact question text that prompts() is compared against.
const QString kSaveWork = QStringLiteral("Would you like to save your work first?");
const QString kAbsent = QStringLiteral("<absent>");
} // namespace

void tst_Shutdown::exitQuestion_data()
{
    QTest::addColumn<QByteArray>("onExit"); // null: no key
    QTest::addColumn<QByteArray>("oic");
    QTest::addColumn<QString>("document"); // saved, typed (edits in the editor), changedOnDisk
    QTest::addColumn<bool>("byExit");      // File > Exit, else the close box
    QTest::addColumn<bool>("asked");
    const QByteArray none;
    // With no settings, a saved document closes without a question.
    QTest::newRow("no settings, Exit") << none << none << "saved" << true << false;
    QTest::newRow("On_Exit 0, Exit") << QByteArray("0") << none << "saved" << true << false;
    // Unsaved edits bring the question even when On_Exit is 0, whether the close comes from Exit
    // or from the close box.
    QTest::newRow("On_Exit 0, edits, Exit") << QByteArray("0") << none << "typed" << true << true;
    QTest::newRow("On_Exit 0, edits, close box") << QByteArray("0") << none << "typed" << false << true;
    // A file changed on disk, with nothing changed in the editor, asks nothing while On_Exit is 0.
    QTest::newRow("On_Exit 0, file changed on disk, close box")
        << QByteArray("0") << none << "changedOnDisk" << false << false;
    QTest::newRow("On_Exit 1, Exit") << QByteArray("1") << QByteArray("0") << "saved" << true << true;
    QTest::newRow("On_Exit 1, edits, Exit asks once")
        << QByteArray("1") << QByteArray("0") << "typed" << true << true;
    // With On_Exit 1, the close box asks nothing for a saved document; in these rows only File >
    // Exit asks.
    QTest::newRow("On_Exit 1, close box alone")
        << QByteArray("1") << QByteArray("0") << "saved" << false << false;
    // With OIC 1, Exit asks only when the document differs from its backup, through edits or
    // through a change on disk.
    QTest::newRow("On_Exit 1, OIC 1, unchanged")
        << QByteArray("1") << QByteArray("1") << "saved" << true << false;
    QTest::newRow("On_Exit 1, OIC 1, changed on disk")
        << QByteArray("1") << QByteArray("1") << "changedOnDisk" << true << true;
    QTest::newRow("On_Exit 1, OIC 1, edits") << QByteArray("1") << QByteArray("1") << "typed" << true << true;
    QTest::newRow("On_Exit 1, OIC 1, edits, close box")
        << QByteArray("1") << QByteArray("1") << "typed" << false << true;
    // On_Exit values other than "1" behave as off.
    QTest::newRow("hand-edited On_Exit 2") << QByteArray("2") << QByteArray("0") << "saved" << true << false;
}

void tst_Shutdown::exitQuestion()
{
    QFETCH(QByteArray, onExit);
    QFETCH(QByteArray, oic);
    QFETCH(QString, document);
    QFETCH(bool, byExit);
    QFETCH(bool, asked);
    FileSession s;
    s.app.settingsFile(promptSettings(onExit, oic));
    const QString a = s.document("a.txt", "alpha\r\n");
    QVERIFY(s.app.start());
    s.open(a); // Open makes the backup copy, so the document starts unchanged
    if (document == "typed")
        s.type("x");
    else if (document == "changedOnDisk")
        s.document("a.txt", "alpha\r\nchanged elsewhere");
    s.app.messages.clear();

    if (byExit)
        s.trigger("mnuExit");
    else
        s.form().close(); // answered No
    QCOMPARE(s.app.messages.prompts(), asked ? QStringList{kSaveWork} : QStringList());
    if (asked) {
        const modMain::MessageRequest& question = s.app.messages.shown().first();
        // The question's style, title and logging flag are pinned down as well as its text.
        QCOMPARE(question.style, 35);
        QCOMPARE(question.title, QStringLiteral("Pyx Dudor"));
        QVERIFY(!question.logged);
    }
    QVERIFY(!s.form().isVisible());
    QCOMPARE(s.dialogs.requests.size(), 1); // the Open dialog only: No saves nothing
    // No closes without saving, so the file keeps its content, except in the changedOnDisk row,
    // which wrote to it itself.
    QCOMPARE(TempAppFolder::read(a), document == "changedOnDisk" ? QByteArray("alpha\r\nchanged elsewhere")
                                                                 : QByteArray("alpha\r\n"));
}

void tst_Shutdown::yesToExitQuestionShowsSaveAsAndKeepsWindowOpen()
{
    FileSession s;
    s.app.settingsFile(promptSettings("1", "0"));
    const QString a = s.document("a.txt", "alpha");
    const QString b = s.app.folder.file("docs/b.txt");
    QVERIFY(s.app.start());
    s.open(a);
    s.app.messages.clear();

    // Yes is queued before Exit. No file is chosen, so the Save As dialog that follows is
    // cancelled.
    s.answer(modMain::vbYes);
    s.trigger("mnuExit"); // Save As cancelled
    QCOMPARE(s.app.messages.prompts(), QStringList{kSaveWork});
    QCOMPARE(s.dialogs.requests.size(), 2);
    QCOMPARE(s.dialogs.requests.last().kind, CommonDialog::Kind::Save);
    QCOMPARE(s.dialogs.requests.last().title, QStringLiteral("Save File As"));
    QVERIFY(s.form().isVisible());
    // After the cancel the window stays open and the prompt is not skipped, so the next Exit asks
    // again.
    QVERIFY(!s.form().SkipExitPrompt);

    // A second Exit asks again; a Save As that goes through still leaves the window open.
    s.answer(modMain::vbYes);
    s.dialogs.choose(b);
    s.trigger("mnuExit");
    // The messages were not cleared in between, so both questions are listed.
    QCOMPARE(s.app.messages.prompts(), (QStringList{kSaveWork, kSaveWork}));
    QCOMPARE(TempAppFolder::read(b), QByteArray("alpha"));
    QCOMPARE(s.form().document().Path(), b);
    QVERIFY(s.form().isVisible());

    // The question stays armed, so now the close box asks too; No closes.
    s.form().close();
    // No answer is queued, so the third question gets No, as in exitQuestion, and the window
    // closes.
    QCOMPARE(s.app.messages.prompts().size(), 3);
    QVERIFY(!s.form().isVisible());
}

void tst_Shutdown::yesToUnsavedEditsSavesBeforeClosing_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::addColumn<bool>("chooseName"); // for the untitled document's Save As
    // Each row sets whether the document has a file and, for the untitled one, whether Save As
    // gets a name.
    QTest::newRow("document with a file: Save") << true << false;
    QTest::newRow("untitled: Save As, name chosen") << false << true;
    QTest::newRow("untitled: Save As cancelled keeps the window") << false << false;
}

void tst_Shutdown::yesToUnsavedEditsSavesBeforeClosing()
{
    QFETCH(bool, ownFile);
    QFETCH(bool, chooseName);
    FileSession s;
    // The file is written in every row but is opened only in the ownFile row; the other rows type
    // into an untitled document.
    const QString a = s.document("a.txt", "alpha");
    const QString chosen = s.app.folder.file("docs/chosen.txt");
    QVERIFY(s.app.start());
    if (ownFile)
        s.open(a);
    // The typing goes in at the start, which gives "new alpha" in the opened file.
    s.type("new ");
    // Counts the dialogs shown so far, including the Open dialog in the ownFile row.
    const int dialogsBefore = s.dialogs.requests.size();
    if (chooseName)
        s.dialogs.choose(chosen);

    s.answer(modMain::vbYes);
    s.form().close();
    QCOMPARE(s.app.messages.prompts(), QStringList{kSaveWork});
    if (ownFile) {
        // A document that has a file is saved in place, with no dialog.
        QCOMPARE(s.dialogs.requests.size(), dialogsBefore);
        QCOMPARE(TempAppFolder::read(a), QByteArray("new alpha"));
    } else {
        QCOMPARE(s.dialogs.requests.size(), dialogsBefore + 1);
        QCOMPARE(s.dialogs.requests.last().title, QStringLiteral("Save File As"));
    }
    if (chooseName)
        QCOMPARE(TempAppFolder::read(chosen), QByteArray("new "));
    const bool saved = ownFile || chooseName;
    // The window closes only when something was saved; otherwise it stays open and the typed text
    // stays in the editor.
    QCOMPARE(s.form().isVisible(), !saved);
    if (!saved)
        QCOMPARE(s.text(), QByteArray("new "));
}

void tst_Shutdown::saveAndExitWritesTheDocument()
{
    FileSession s;
    // Both keys are on, so any difference left between the document and its backup would bring the
    // question.
    s.app.settingsFile(promptSettings("1", "1"));
    const QString a = s.document("a.txt", "alpha");
    QVERIFY(s.app.start());
    s.open(a);
    // The text is added at the end, which gives "alpha beta".
    s.typeAtEnd(" beta");
    s.app.messages.clear();

    s.trigger("mnuExitSave");
    // Saved first, so the document no longer differs from its backup: nothing to ask.
    QCOMPARE(TempAppFolder::read(a), QByteArray("alpha beta"));
    QVERIFY(s.app.messages.shown().isEmpty());
    QVERIFY(!s.form().isVisible());
}

void tst_Shutdown::clearMRUDeletesOnlyTheRecentFilesAtClose_data()
{
    QTest::addColumn<bool>("clear");
    QTest::newRow("Clear MRU, then close") << true;
    QTest::newRow("close alone keeps the list") << false;
}

void tst_Shutdown::clearMRUDeletesOnlyTheRecentFilesAtClose()
{
    QFETCH(bool, clear);
    FileSession s;
    // ShowTree and the Other section are there to check that clearing the list leaves the rest of
    // the file alone.
    QByteArray ini = "[Settings]\r\nShowTree=1\r\n[RecentFile]\r\n";
    QStringList listed;
    for (int i = 1; i <= 4; ++i) {
        listed << s.document(QStringLiteral("r%1.txt").arg(i), "r");
        // Writes the keys RecentFile1 to RecentFile4, each naming a file that exists.
        ini += QStringLiteral("RecentFile%1=%2\r\n").arg(i).arg(listed.last()).toUtf8();
    }
    ini += "[Other]\r\nKept=yes\r\n";
    s.app.settingsFile(ini);
    QVERIFY(s.app.start());
    // The menu is opened first, because mnuClearMRU is enabled only after the refresh finds recent
    // files.
    openToolsMenu(s.form());
    if (clear)
        s.trigger("mnuClearMRU");

    s.form().close();
    QVERIFY(!s.form().isVisible());
    // With Clear MRU all four keys are gone after the close; without it the list comes back
    // unchanged.
    QCOMPARE(s.recentFiles(), clear ? QStringList(4, kAbsent) : listed);
    QCOMPARE(s.app.setting("Settings", "ShowTree"), QStringLiteral("1"));
    QCOMPARE(s.app.setting("Other", "Kept"), QStringLiteral("yes"));
}

void tst_Shutdown::sessionEndWritesRecoveryCopyAndAsksNothing()
{
    FileSession s;
    s.app.settingsFile(promptSettings("1", "0"));
    const QString a = s.document("a.txt", "on disk");
    QVERIFY(s.app.start(a));
    static const char raw[] = "one, \"two\"\r\nthree\nfour\r\0five \xe9\xff";
    // sizeof minus one keeps the embedded NUL and drops only the terminator, so the text has mixed
    // line endings, a NUL and non-ASCII bytes.
    s.form().rtfMain->SetTextBytes(QByteArray(raw, sizeof(raw) - 1));
    s.type("+"); // edits not in the file
    const QByteArray edited = s.text();
    s.form().SkipExitPrompt = false; // as after File > Exit with the question on
    s.app.messages.clear();

    s.form().endSession();
    // endSession shows no message, even though the exit question is on and the text has edits.
    QVERIFY(s.app.messages.shown().isEmpty());
    QVERIFY(!s.form().isVisible());
    // The recovery copy matches the editor's edited bytes exactly, and BadUnload marks the unclean
    // end. The document file itself is left as it was.
    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("bu_.tmp")), edited);
    QCOMPARE(s.app.setting("Errors", "BadUnload"), QStringLiteral("1"));
    QCOMPARE(TempAppFolder::read(a), QByteArray("on disk"));

    // The next start in the same folder offers the copy back.
    s.answer(modMain::vbYes);
    QVERIFY(s.app.start());
    QCOMPARE(
        s.app.messages.prompts(),
        QStringList("Pyx Dudor was not shutdown correctly, would you like to recover the last open file?"));
    QCOMPARE(s.text(), ShownText(edited));
}

void tst_Shutdown::closeStoresStateAndCleansUp()
{
    FileSession s;
    // Stored window measures in twips, plus three MRU keys, of which the close must clear RTS and
    // OF and keep LOF.
    s.app.settingsFile("[Settings]\r\nfH=6000\r\nfW=8001\r\nfT=1203\r\nfL=907\r\n"
                       "[MRU]\r\nLOF=/some/doc.txt\r\nRTS=/some/doc.txt.pyxn\r\nOF=/other.txt\r\n");
    // Two files in Res_: the close removes ftemp.tmp and must leave kept.tmp.
    const QString scratch = s.app.folder.write("Res_/ftemp.tmp", "printed text");
    const QString kept = s.app.folder.write("Res_/kept.tmp", "kept");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    // An open About window checks that closing the main window also hides it.
    auto* about = new frmAbout(&form);
    about->show();
    // The timer is restarted so that the check below shows the close really stops it.
    form.tmrAuto->start();

    form.close();
    QVERIFY(!form.isVisible());
    QVERIFY(!form.tmrAuto->isActive());
    QVERIFY(!form.tmrLines->isActive());
    QVERIFY(!about->isVisible());
    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(QFileInfo::exists(kept));
    // Measures that were never changed come back as they were, not rounded through pixels.
    QCOMPARE(s.app.setting("Settings", "fH"), QStringLiteral("6000"));
    QCOMPARE(s.app.setting("Settings", "fW"), QStringLiteral("8001"));
    QCOMPARE(s.app.setting("Settings", "fT"), QStringLiteral("1203"));
    QCOMPARE(s.app.setting("Settings", "fL"), QStringLiteral("907"));
    QCOMPARE(s.app.setting("MRU", "RTS"), QString());
    QCOMPARE(s.app.setting("MRU", "OF"), QString());
    QCOMPARE(s.app.setting("MRU", "LOF"), QStringLiteral("/some/doc.txt"));
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_Shutdown::movedWindowComesBackAtTheSamePlace()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nfH=6000\r\nfW=8000\r\nfT=1200\r\nfL=900\r\n");
    QVERIFY(app.start());
    // Moves the window 15 pixels right and 10 pixels down, and makes it 30 pixels wider and 20
    // pixels taller.
    const QRect moved = app.form().geometry().adjusted(15, 10, 45, 30);
    app.form().setGeometry(moved);
    // Waits, because the window system may apply the new geometry later.
    QTRY_COMPARE(app.form().geometry(), moved);

    app.form().close();
    // Whole twips without decimals, the form the stored values take.
    const auto twips = [](int pixels) { return QString::number(Twips::FromPixels(pixels), 'f', 0); };
    QCOMPARE(app.setting("Settings", "fH"), twips(moved.height()));
    QCOMPARE(app.setting("Settings", "fW"), twips(moved.width()));
    // fT and fL come from x() and y(), the frame position, while fH and fW match the geometry's
    // size.
    QCOMPARE(app.setting("Settings", "fT"), twips(app.form().y()));
    QCOMPARE(app.setting("Settings", "fL"), twips(app.form().x()));

    const QRect frame = app.form().geometry();
    QVERIFY(app.start());
    // After a restart that reads these values, the window takes the same geometry it had before.
    QCOMPARE(app.form().geometry(), frame);
}

QTEST_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
