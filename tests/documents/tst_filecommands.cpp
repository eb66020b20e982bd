/*
 * Runs the main window's file commands through a FileSession and checks what each leaves behind.
 * For every command it looks at the document in the editor, the tree's node keys and selection,
 * the window title, the bytes on disk, and the exact questions and dialogs shown. Answers and
 * dialog choices are queued before a command is triggered; where none is queued, the tests treat a
 * question as answered No and a dialog as cancelled. The untitled document made at start-up heads
 * the node keys. Untitled names carry the second they were made in, so tests that use New first
 * wait for the clock to move on.
 */
#include "FileSession.h"

#include "documents/DocumentFiles.h"

#include <QFileInfo>
#include <QMenu>

// New, Open, Save, Save As, Close and Clear on the real main window: the documents they leave
// current, the tree, and the questions and dialogs they show.
class tst_FileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severalDocumentsFromOpenToLastClose();
    void questions_data();
    void questions();
    void dialogs_data();
    void dialogs();
    void newDocument_data();
    void newDocument();
    void clear_data();
    void clear();
    void openOfFileAlreadyInTree();
    void cancelAtSaveQuestionChangesNothing_data();
    void cancelAtSaveQuestionChangesNothing();
};

namespace {
// Asked by Open, Close and the exit paths when there is text to lose.
const QString kSaveWork = QStringLiteral("Would you like to save your work first?");
// Asked by New and Clear, as the question rows pin down.
const QString kSaveFile = QStringLiteral("Would you like to save your file first?");
// The value is the sum 3 + 32, the Yes/No/Cancel buttons plus the question icon.
constexpr int kQuestionStyle = 35; // Yes, No and Cancel buttons, question icon
} // namespace

void tst_FileCommands::severalDocumentsFromOpenToLastClose()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha\n");
    const QString b = s.document("b.txt", "beta");
    const QString c = s.app.folder.file("docs/c.txt");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    const QString untitled = form.document().Path();

    s.open(a);
    QVERIFY(s.app.messages.shown().isEmpty()); // an empty editor asks nothing
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.text(), QByteArray("alpha\n"));
    // "alpha\n" counts as 2 lines because the trailing newline starts a second, empty line.
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor [ a.txt ] Lines: 2 | Col: 0 | Current Line: 1"));
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a}));
    QCOMPARE(s.selectedKey(), a);

    s.type("new ");
    // Yes writes "new " into a.txt before b is loaded.
    s.answer(modMain::vbYes);
    s.open(b);
    QCOMPARE(s.app.messages.prompts(), QStringList{kSaveWork});
    QCOMPARE(TempAppFolder::read(a), QByteArray("new alpha\n"));
    QCOMPARE(form.document().Path(), b);
    QCOMPARE(s.text(), QByteArray("beta"));
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a, b}));
    QCOMPARE(s.selectedKey(), b);

    s.typeAtEnd(" two");
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(b), QByteArray("beta two"));
    QCOMPARE(s.dialogs.requests.size(), 2); // the two Open dialogs only

    s.dialogs.choose(c);
    s.trigger("mnuSaveAs");
    QCOMPARE(s.dialogs.requests.last().fileName, b); // the dialog starts from its last choice
    QCOMPARE(TempAppFolder::read(c), QByteArray("beta two"));
    QCOMPARE(form.document().Path(), c);
    // Col: 8 is the caret after "beta two", which is eight characters.
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor [ c.txt ] Lines: 1 | Col: 8 | Current Line: 1"));
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a, b, c}));
    QCOMPARE(s.selectedKey(), c);

    s.dialogs.choose(c);
    s.trigger("mnuSaveAs");
    // A Save As onto the document's own path keeps one node for c.
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a, b, c}));
    QCOMPARE(s.app.messages.shown().size(), 1); // no duplicate-node report

    // Each Close loads the document that the tree selects next; saved documents ask nothing.
    s.trigger("mnuClose");
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a, b}));
    QCOMPARE(form.document().Path(), b);
    QCOMPARE(s.text(), QByteArray("beta two"));
    s.trigger("mnuClose");
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.text(), QByteArray("new alpha\n"));
    s.trigger("mnuClose");
    QCOMPARE(form.document().Path(), untitled);
    // Still only the Yes question from earlier: Close of saved documents asked nothing.
    QCOMPARE(s.app.messages.shown().size(), 1);

    // The untitled document never had a backup copy, so its Close asks.
    s.answer(modMain::vbNo);
    s.trigger("mnuClose");
    QCOMPARE(s.app.messages.prompts().last(), kSaveWork);
    QVERIFY(s.nodeKeys().isEmpty());
    // With no document left, the tree's selection falls back to the ROOT node.
    QCOMPARE(s.selectedKey(), QStringLiteral("ROOT"));
    QVERIFY(form.document().Path().isEmpty());
    QVERIFY(s.text().isEmpty());
    // With no document loaded, the title shows X and Y in place of Col and Current Line.
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor [ No document loaded ] Lines: 1 | X: 0 | Y: 1"));

    s.app.messages.clear();
    // Close with nothing loaded shows nothing and leaves ROOT selected.
    s.trigger("mnuClose");
    QVERIFY(s.app.messages.shown().isEmpty());
    QCOMPARE(s.selectedKey(), QStringLiteral("ROOT"));
}

// An empty editor never asks. Saved text makes Open, New and Clear ask, but not Close. Close asks
// only when the text was edited or the file changed on disk since it was opened.
void tst_FileCommands::questions_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("state"); // saved, edited, changedOnDisk
    QTest::addColumn<QString>("question");
    QTest::newRow("Open, empty editor") << QByteArray("mnuOpen") << QByteArray() << "saved" << QString();
    QTest::newRow("Open, saved text") << QByteArray("mnuOpen") << QByteArray("alpha") << "saved" << kSaveWork;
    QTest::newRow("New, empty editor")
        << QByteArray("mnuNewDocument") << QByteArray() << "saved" << QString();
    QTest::newRow("New, saved text") << QByteArray("mnuNewDocument") << QByteArray("alpha") << "saved"
                                     << kSaveFile;
    QTest::newRow("Clear, empty editor") << QByteArray("mnuClear") << QByteArray() << "saved" << QString();
    QTest::newRow("Clear, saved text")
        << QByteArray("mnuClear") << QByteArray("alpha") << "saved" << kSaveFile;
    QTest::newRow("Close, saved text")
        << QByteArray("mnuClose") << QByteArray("alpha") << "saved" << QString();
    QTest::newRow("Close, edited text")
        << QByteArray("mnuClose") << QByteArray("alpha") << "edited" << kSaveWork;
    QTest::newRow("Close, file changed on disk")
        << QByteArray("mnuClose") << QByteArray("alpha") << "changedOnDisk" << kSaveWork;
}

void tst_FileCommands::questions()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, content);
    QFETCH(QString, state);
    QFETCH(QString, question);
    FileSession s;
    const QString a = s.document("a.txt", content);
    QVERIFY(s.app.start());
    s.open(a);
    if (state == "edited")
        s.type("x");
    else if (state == "changedOnDisk")
        s.document("a.txt", content + " and more");
    if (command == "mnuNewDocument") // an untitled name of the start-up second would clash
        QTRY_VERIFY(modMain::NewUntitledPath() != s.nodeKeys().first());
    s.app.messages.clear();

    s.trigger(command.constData()); // answered No; any dialog is cancelled
    if (question.isEmpty()) {
        QVERIFY(s.app.messages.shown().isEmpty());
        return;
    }
    QCOMPARE(s.app.messages.shown().size(), 1);
    const modMain::MessageRequest& asked = s.app.messages.shown().first();
    QCOMPARE(asked.prompt, question);
    // Every question has the same style and title.
    QCOMPARE(asked.style, kQuestionStyle);
    QCOMPARE(asked.title, QStringLiteral("Pyx Dudor"));
    // Questions are neither logged nor written to the log file, unlike the error reports in the
    // other tests.
    QVERIFY(!asked.logged);
    QVERIFY(!FileSession::log().contains(question));
}

void tst_FileCommands::dialogs_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("withText"); // text in the editor, and Yes to the question
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    // Kinds are compared as ints so the data column can hold them.
    const int open = int(CommonDialog::Kind::Open);
    const int save = int(CommonDialog::Kind::Save);
    // Pairs of a description and its patterns, each separated by "|", in the form the file dialog
    // request carries.
    const QString openFilter =
        "Plain Text (*.txt)|*.txt|Pyx Dudor File (*.pyxn)|*.pyxn|Supported Documents (*.asp, *.php, *.js, "
        "*.htm, "
        "*.html, *.xml, *.cgi)|*.asp;*.php;*.js;*.htm;*.html;*.xml;*.cgi|All Files (*.*)|*.*";
    const QString saveFilter = "Plain Text File|*.txt|Pyx Dudor File|*.pyxn|All Files|*.*";
    QTest::newRow("Open") << QByteArray("mnuOpen") << false << open << "Open File" << openFilter;
    QTest::newRow("Save As") << QByteArray("mnuSaveAs") << false << save << "Save File As" << saveFilter;
    // Saving the untitled document has no path yet, so it goes through the Save As dialog.
    QTest::newRow("Save of the untitled document")
        << QByteArray("nnuSave") << false << save << "Save File As" << saveFilter;
    // Clear with text asks first, and Yes leads to the Save As dialog.
    QTest::newRow("Clear, Yes") << QByteArray("mnuClear") << true << save << "Save File As" << saveFilter;
}

void tst_FileCommands::dialogs()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, withText);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    FileSession s;
    QVERIFY(s.app.start());
    // Only the Clear row needs text; with an empty editor Clear asks nothing and shows no dialog.
    if (withText) {
        s.type("text");
        s.answer(modMain::vbYes);
    }
    s.trigger(command.constData());
    // Exactly one dialog per command.
    QCOMPARE(s.dialogs.requests.size(), 1);
    const CommonDialog::Request& shown = s.dialogs.requests.first();
    QCOMPARE(int(shown.kind), kind);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.filter, filter);
}

void tst_FileCommands::newDocument_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<short>("answer");
    // An empty editor asks nothing, so no answer is queued for it.
    QTest::newRow("empty editor") << QByteArray() << short(0);
    QTest::newRow("text, No") << QByteArray("alpha") << short(modMain::vbNo);
    QTest::newRow("text, Yes: only Save") << QByteArray("alpha") << short(modMain::vbYes);
}

void tst_FileCommands::newDocument()
{
    QFETCH(QByteArray, content);
    QFETCH(short, answer);
    FileSession s;
    const QString a = s.document("a.txt", content);
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    const QString startUntitled = form.document().Path();
    s.open(a);
    if (!content.isEmpty())
        s.type("x");
    // Untitled names carry the second; one made in the start-up second would clash.
    QTRY_VERIFY(modMain::NewUntitledPath() != startUntitled);
    // Names in the document folder before New, used to prove the new untitled file is fresh.
    const QStringList resFiles = FileSession::documentFolder();
    if (answer)
        s.answer(answer);

    s.trigger("mnuNewDocument");
    // Yes only saves a and stays on it: no new untitled document, and the document folder keeps
    // its size.
    if (answer == modMain::vbYes) {
        QCOMPARE(TempAppFolder::read(a), "x" + content);
        QCOMPARE(s.text(), "x" + content);
        QCOMPARE(form.document().Path(), a);
        QCOMPARE(s.nodeKeys(), (QStringList{startUntitled, a}));
        QCOMPARE(FileSession::documentFolder().size(), resFiles.size());
        return;
    }
    // No, or no question at all, gives a new untitled document.
    const QString created = form.document().Path();
    QVERIFY(modMain::IsUntitledPath(created));
    QCOMPARE(QFileInfo(created).absolutePath(), AppPaths::DocumentFolder());
    QVERIFY(!resFiles.contains(modMain::GetFileName(created)));
    // The new untitled file already exists on disk, empty, in the document folder.
    QVERIFY(QFileInfo(created).isFile());
    QCOMPARE(QFileInfo(created).size(), 0);
    QVERIFY(s.text().isEmpty());
    // The new node is added after the existing ones and becomes the selection.
    QCOMPARE(s.nodeKeys(), (QStringList{startUntitled, a, created}));
    QCOMPARE(s.selectedKey(), created);
    QCOMPARE(TempAppFolder::read(a), content); // the edits were given up, the file kept
    // Only a document given up through the question heads the recent files.
    QCOMPARE(s.recentFiles().first(), content.isEmpty() ? a : created);
}

void tst_FileCommands::clear_data()
{
    QTest::addColumn<short>("answer");
    QTest::newRow("Yes: Save As, text kept") << short(modMain::vbYes);
    QTest::newRow("No: emptied, document kept") << short(modMain::vbNo);
}

void tst_FileCommands::clear()
{
    QFETCH(short, answer);
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    const QString c = s.app.folder.file("docs/c.txt");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(a);
    s.answer(answer);
    s.dialogs.choose(c);
    s.trigger("mnuClear");

    // Yes saves through Save As to c, keeping the text, and c becomes the current document.
    if (answer == modMain::vbYes) {
        QCOMPARE(s.text(), QByteArray("alpha"));
        QCOMPARE(TempAppFolder::read(c), QByteArray("alpha"));
        QCOMPARE(form.document().Path(), c);
        return;
    }
    // No empties the editor but keeps the document and its path.
    QVERIFY(s.text().isEmpty());
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.dialogs.requests.size(), 1); // the Open dialog only
    // The emptied text is saved into a without a dialog, since a has a name.
    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(a), QByteArray());
}

void tst_FileCommands::openOfFileAlreadyInTree()
{
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    const QString b = s.document("b.txt", "beta");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    const QString untitled = form.document().Path();
    s.open(a);
    s.open(b);
    s.app.messages.clear();

    s.open(a); // the question about b's text is answered No
    // The question about b's text, then the error report.
    QCOMPARE(s.app.messages.shown().size(), 2);
    const modMain::MessageRequest& report = s.app.messages.shown().last();
    // Compared whole, CRLF line breaks included, exactly as the report is built.
    QCOMPARE(
        report.prompt,
        "An error occured whilst loading a.txt.\r\n\r\nFilename: a.txt\r\nPath: " + a +
            "\r\nError: PYXN002\r\n\r\nDescription: Unable to open file\r\n\r\nFriendly description: "
            "Attempting to open a second instance of the same file, may cause problems when attempting to "
            "add the file to the treeview.");
    QCOMPARE(report.style, int(modMain::vbExclamation));
    QVERIFY(report.logged);
    QVERIFY(FileSession::log().contains("Error: PYXN002"));
    // No second node for a is added.
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, a, b}));
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.text(), QByteArray("alpha"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor [ a.txt ] Lines: 1 | Col: 0 | Current Line: 1"));
    // a is loaded while the tree keeps b selected; closeActsOnCurrentDocumentsNode relies on this
    // state.
    QCOMPARE(s.selectedKey(), b);
}

void tst_FileCommands::cancelAtSaveQuestionChangesNothing_data()
{
    QTest::addColumn<QString>("command"); // a menu item, or "close box"
    QTest::addColumn<QString>("question");
    QTest::newRow("Exit") << "mnuExit" << kSaveWork;
    QTest::newRow("the window's close box") << "close box" << kSaveWork;
    QTest::newRow("Close") << "mnuClose" << kSaveWork;
    QTest::newRow("Close All") << "mnuCloseAll" << kSaveWork;
    // New and Clear ask kSaveFile; every other command asks kSaveWork.
    QTest::newRow("New") << "mnuNewDocument" << kSaveFile;
    QTest::newRow("Open") << "mnuOpen" << kSaveWork;
    QTest::newRow("a recent file") << "mnuRecentFile1" << kSaveWork;
    QTest::newRow("Clear") << "mnuClear" << kSaveFile;
}

// Cancel (what Esc and the close box of the question give) abandons the command: the typed text,
// the file, the tree and the window stay as they were.
void tst_FileCommands::cancelAtSaveQuestionChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, question);
    FileSession s;
    s.app.settingsFile("[Settings]\r\nShowTree=1\r\n");
    const QString a = s.document("a.txt", "alpha\n");
    const QString other = s.document("other.txt", "other");
    // Started with a as the document to open.
    QVERIFY(s.app.start(a));
    // other.txt is the first recent file; a.txt stays the shown document.
    s.open(other);
    s.form().menuItem("mnuClose")->trigger();
    s.open(a);
    // a must be the shown document before typing, whatever the steps before left loaded.
    QCOMPARE(s.form().document().Path(), a);
    s.type("typed ");
    const QByteArray typed = s.text();
    const QStringList nodes = s.nodeKeys();
    const QString caption = s.form().windowTitle();
    s.app.messages.clear();
    // Cleared so that the later check proves Cancel opened no dialog at all.
    s.dialogs.requests.clear();
    // Queued so that any dialog that was shown would succeed and change the document, which the
    // checks would then catch.
    s.dialogs.choose(other); // what an Open dialog would give, if one came

    s.answer(modMain::vbCancel);
    if (command == "close box")
        s.form().close();
    else
        s.trigger(command.toLatin1().constData());

    // Exactly one question, the one this command asks.
    QCOMPARE(s.app.messages.prompts(), QStringList{question});
    QCOMPARE(s.app.messages.shown().first().style, kQuestionStyle);
    QVERIFY(s.dialogs.requests.isEmpty());
    // The window is still shown, so Exit and the close box were abandoned too.
    QVERIFY(s.form().isVisible());
    QCOMPARE(s.text(), typed);
    QVERIFY(s.form().rtfMain->IsModified());
    QCOMPARE(s.form().document().Path(), a);
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.form().windowTitle(), caption);
    // a.txt on disk keeps its bytes: Cancel saved nothing.
    QCOMPARE(TempAppFolder::read(a), QByteArray("alpha\n"));
}

QTEST_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
