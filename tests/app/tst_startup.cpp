/*
 * Tests the program's start-up with Qt Test: how split command-line arguments become one absolute
 * document path, and what the started window looks like under various settings files, folders and
 * answers to its start-up questions. Each data-driven test pairs a _data function that adds rows
 * with a slot that fetches them. The other tests build a RunningApp, prepare its folder, settings
 * text and queued message answers, call start(), and then check the form's tree, editor, menus and
 * geometry, the recorded messages and the error log. The current folder is process-wide, so the
 * tests that change it restore it before comparing or starting.
 */
#include "documents/FileTree.h"
#include "OrdinaryUser.h"
#include "RunningApp.h"

#include "app/Startup.h"
#include "documents/DocumentFiles.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <unistd.h>

namespace {
// Lists the first-column text of every node of the file tree in pre-order, so the root comes first
// and each child follows its parent; tests compare whole lists, so both order and count matter.
QStringList nodeTexts(const frmMain& form)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(form.tvFiles); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

// Reads the whole error log and decodes it as UTF-8; the tests only check that it contains a
// phrase.
QString logText() { return QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath())); }
} // namespace

// Each private slot is one test; Qt Test runs a slot once per row of the matching _data function
// when there is one.
class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLinePath_data();
    void commandLinePath();
    void firstRunWithoutSettings();
    void commandLineFileOpens();
    void commandLineFailureOffersBlankDocument_data();
    void commandLineFailureOffersBlankDocument();
    void badNumberInSettingsIsReportedAndWindowStaysUsable();
    void topFromFileLeftCentred();
    void wordwrapSetting_data();
    void wordwrapSetting();
    void recoveryQuestion_data();
    void recoveryQuestion();
    void existingDocumentFolderIsLeftAlone();
    void missingApplicationFolderIsMade();
    void applicationFolderThatCannotBeMadeIsReportedOnce();
    void relativeCommandLineFileIsTheSameDocumentAsOpened();
    void commandLineNameOfAnExistingFileIsKept_data();
    void commandLineNameOfAnExistingFileIsKept();
};

// The shell splits the arguments at blanks; CommandLinePath joins them with single blanks and
// drops the quotes, so {"\"/home/a/My", "Files/dudor.txt\""} gives /home/a/My Files/dudor.txt, and
// no arguments give an empty string.
void tst_Startup::commandLinePath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("quoted path with blanks, split by the shell")
        << QStringList{"\"/home/a/My", "Files/dudor.txt\""} << "/home/a/My Files/dudor.txt";
    // Nothing separates several files: the two names are joined into one path that holds a blank.
    QTest::newRow("two paths stay one") << QStringList{"/a.txt", "/b.txt"} << "/a.txt /b.txt";
    QTest::newRow("quotes anywhere go") << QStringList{"/x\"y\".txt"} << "/xy.txt";
    // A document is known by its full path, whatever folder the program was started in.
    QTest::newRow("relative path made absolute") << QStringList{"docs/a.txt"}
                                                 << QDir::currentPath() + "/docs/a.txt";
    // The . and .. parts are resolved against the current folder rather than left in the result.
    QTest::newRow("dots resolved") << QStringList{"./docs/../a.txt"} << QDir::currentPath() + "/a.txt";
}

void tst_Startup::commandLinePath()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    // None of these files exist, so every row shows what happens to a name with no file behind it.
    QCOMPARE(modMain::CommandLinePath(arguments), path);
}

void tst_Startup::commandLineNameOfAnExistingFileIsKept_data()
{
    QTest::addColumn<QString>("file");      // the file that exists, in the test's folder
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");      // in the test's folder
    // Only the file in the first column is created; with say "hi".txt present, the joined
    // arguments match it and its quotes are kept.
    QTest::newRow("quotes in the name of a file") << "say \"hi\".txt" << QStringList{"say", "\"hi\".txt"}
                                                << "say \"hi\".txt";
    // A name that starts and ends with a quote is kept whole when such a file exists, instead of
    // being read as a quoted path.
    QTest::newRow("a quote at each end of the name") << "\"q\"" << QStringList{"\"q\""} << "\"q\"";
    // Here only other.txt exists, so "say hi.txt" loses its quotes as in commandLinePath.
    QTest::newRow("no such file: the quotes go") << "other.txt" << QStringList{"\"say", "hi.txt\""} << "say hi.txt";
}

// A file's name may hold quotes: when it exists, the name given is the file's.
void tst_Startup::commandLineNameOfAnExistingFileIsKept()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile made(dir.filePath(file));
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    // The relative name must resolve inside the temporary folder; the old folder is restored
    // before the compare, so a failing QCOMPARE cannot leave later tests in the wrong folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString found = modMain::CommandLinePath(arguments);
    QDir::setCurrent(before);
    QCOMPARE(found, dir.filePath(path));
}

// With no settings file the window takes its design size of 7000 by 5265 twips, sits centred on
// the primary screen and opens on a new untitled document.
void tst_Startup::firstRunWithoutSettings()
{
    RunningApp app;
    QVERIFY(app.start());
    frmMain& form = app.form();

    QVERIFY(app.messages.shown().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor"));
    QCOMPARE(form.width(), Twips::ToPixels(7000));
    QCOMPARE(form.height(), Twips::ToPixels(5265));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window's centre is compared with the screen's centre; the 2-pixel allowance absorbs
    // rounding in the integer halves.
    QVERIFY(qAbs(form.x() + form.width() / 2 - screen.width() / 2) <= 2);
    QVERIFY(qAbs(form.y() + form.height() / 2 - screen.height() / 2) <= 2);

    // The untitled document is a real file inside the document folder, not only a name.
    QVERIFY(QFileInfo(AppPaths::DocumentFolder()).isDir());
    QVERIFY(modMain::IsUntitledPath(form.document().Path()));
    QCOMPARE(QFileInfo(form.document().Path()).absolutePath(), AppPaths::DocumentFolder());
    QVERIFY(QFileInfo(form.document().Path()).isFile());
    // The tree holds exactly the root and the untitled document under its file name alone; a
    // command-line document, as in commandLineFileOpens, is listed by its full path.
    QCOMPARE(nodeTexts(form), (QStringList{"Pyx_Dudor", modMain::GetFileName(form.document().Path())}));
    // The current node carries the document's full path under TreeKeyRole, which ties the node to
    // the open document.
    QCOMPARE(form.tvFiles->currentItem()->data(0, modMain::TreeKeyRole).toString(), form.document().Path());

    // Word wrap is off: the right margin stays at the no-wrap value and the menu item is
    // unchecked, the same pair wordwrapSetting reads.
    QCOMPARE(form.rtfMain->RightMargin(), Twips::NoWrapMargin);
    QVERIFY(!form.menuItem("mnuWordWrap")->isChecked());
    QVERIFY(!form.menuItem("mnuAutoSave")->isChecked());
    QVERIFY(!form.menuItem("mnuAutoSaveInterval")->isEnabled());
    QVERIFY(!form.menuItem("mnuFTree")->isChecked());
    QVERIFY(!form.menuItem("mnuAutodetect")->isChecked());
    QVERIFY(form.SkipExitPrompt);
}

void tst_Startup::commandLineFileOpens()
{
    RunningApp app;
    const QString path = app.folder.write("My Files/dudor.txt", "one\r\ntwo\r\nthree");
    // The path has one blank, so section splits it into the two arguments a shell passes for a
    // quoted path, with the opening quote on the first and the closing quote on the last.
    QVERIFY(app.start(modMain::CommandLinePath({"\"" + path.section(' ', 0, 0), path.section(' ', 1) + "\""})));
    frmMain& form = app.form();

    QCOMPARE(form.document().Path(), path);
    // The bytes load unchanged, CRLF line ends included, and the caret starts at 0.
    QCOMPARE(form.rtfMain->TextBytes(), QByteArray("one\r\ntwo\r\nthree"));
    QCOMPARE(form.rtfMain->SelStart(), 0);
    QCOMPARE(nodeTexts(form), (QStringList{"Pyx_Dudor", path}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Pyx Dudor [ dudor.txt ] Lines: 3 | Col: 0 | Current Line: 1"));
    QVERIFY(app.messages.shown().isEmpty());
}

// kind picks how the path fails (no such file, a folder, a file that cannot be read) and blank is
// the answer queued; only the missing file is also tried with No.
void tst_Startup::commandLineFailureOffersBlankDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("blank");
    QTest::newRow("missing file, Yes") << "missing" << true;
    QTest::newRow("missing file, No") << "missing" << false;
    QTest::newRow("a folder, Yes") << "folder" << true;
    QTest::newRow("unreadable file, Yes") << "unreadable" << true;
}

void tst_Startup::commandLineFailureOffersBlankDocument()
{
    QFETCH(QString, kind);
    QFETCH(bool, blank);
    // File permissions do not stop a process running as root, so this row runs under
    // PYX_RUN_AS_ORDINARY_USER.
    if (kind == "unreadable")
        PYX_RUN_AS_ORDINARY_USER();
    RunningApp app;
    QString path = app.folder.file("missing.txt");
    if (kind == "folder") {
        app.folder.write("afolder/inside.txt", "x");
        // The folder is made by writing a file inside it; the path passed is the folder itself,
        // which exists but is not a file.
        path = app.folder.file("afolder");
    } else if (kind == "unreadable") {
        path = app.folder.write("locked.txt", "secret");
        // Only the owner's write permission is left, so the file exists but cannot be read.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    // The answer is queued before start because the question is asked during it.
    app.messages.answer(blank ? modMain::vbYes : modMain::vbNo);
    // start returns true after Yes and false after No, when the program closes its own window.
    QCOMPARE(app.start(path), blank);

    QCOMPARE(app.messages.shown().size(), 1);
    const modMain::MessageRequest& question = app.messages.shown().first();
    // All three failures produce one prompt text, naming the file and its full path, with CRLF
    // line breaks.
    QCOMPARE(question.prompt, "Pyx Dudor could not verify the path for the following file.\r\n\r\nFilename: " +
                                  modMain::GetFileName(path) + "\r\nPath: " + path +
                                  "\r\n\r\nWould you like to load a blank file instead?");
    QCOMPARE(question.style, 52);
    QCOMPARE(question.title, QStringLiteral("Pyx Dudor"));
    QVERIFY(logText().contains("could not verify the path"));
    if (blank) {
        QVERIFY(modMain::IsUntitledPath(app.form().document().Path()));
        QVERIFY(QFileInfo(app.form().document().Path()).isFile());
        QVERIFY(!app.form().closedByProgram());
    } else {
        QVERIFY(app.form().closedByProgram());
    }
}

// fH=abc is not a number, so reading it raises error 13, reported once in a message box with CRLF
// between fields and in the log with tabs.
void tst_Startup::badNumberInSettingsIsReportedAndWindowStaysUsable()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nfH=abc\r\nShowTree=1\r\n");
    QVERIFY(app.start());
    QCOMPARE(app.messages.prompts(),
             QStringList("Error number: 13\r\nDescription: Type mismatch\r\nSource: frmMain\r\nLine: 0"));
    QCOMPARE(app.messages.shown().first().style, 48);
    QVERIFY(logText().contains("Error number: 13\tDescription: Type mismatch"));
    // The remaining steps were skipped, but the window keeps its design size and a document.
    QVERIFY(!app.form().menuItem("mnuFTree")->isChecked());
    QCOMPARE(app.form().height(), Twips::ToPixels(5265));
    QVERIFY(modMain::IsUntitledPath(app.form().document().Path()));
}

// fT sets only the top and fW only the width; with no left position the window is still centred
// horizontally.
void tst_Startup::topFromFileLeftCentred()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nfT=300\r\nfW=9000\r\n");
    QVERIFY(app.start());
    QCOMPARE(app.form().y(), Twips::ToPixels(300));
    QCOMPARE(app.form().width(), Twips::ToPixels(9000));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(qAbs(app.form().x() + app.form().width() / 2 - screen.width() / 2) <= 2);
}

// Only 1 turns wrapping on; 0 and any other value, such as 2, leave the design state, which is
// off.
void tst_Startup::wordwrapSetting_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("wrapping");
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("2 keeps the design state") << QByteArray("2") << false;
}

void tst_Startup::wordwrapSetting()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, wrapping);
    RunningApp app;
    app.settingsFile("[Settings]\r\nWordwrap=" + value + "\r\n");
    QVERIFY(app.start());
    // Wrapping counts as on when the margin differs from the no-wrap value, and the menu check
    // must agree.
    QCOMPARE(app.form().rtfMain->RightMargin() != Twips::NoWrapMargin, wrapping);
    QCOMPARE(app.form().menuItem("mnuWordWrap")->isChecked(), wrapping);
}

void tst_Startup::recoveryQuestion_data()
{
    QTest::addColumn<bool>("recover");
    QTest::addColumn<bool>("withFile");
    QTest::newRow("Yes, no command line") << true << false;
    QTest::newRow("No") << false << false;
    QTest::newRow("Yes, with a command-line file") << true << true;
}

void tst_Startup::recoveryQuestion()
{
    QFETCH(bool, recover);
    QFETCH(bool, withFile);
    RunningApp app;
    // BadUnload=1 under [Errors] makes start ask the recovery question, and Res_/bu_.tmp holds the
    // text it offers back.
    app.settingsFile("[Errors]\r\nBadUnload=1\r\n");
    const QString recovery = app.folder.write("Res_/bu_.tmp", "saved at shutdown");
    const QString file = withFile ? app.folder.write("doc.txt", "the file") : QString();
    // The single answer is queued before start, as with the command-line question.
    app.messages.answer(recover ? modMain::vbYes : modMain::vbNo);
    QVERIFY(app.start(file));
    frmMain& form = app.form();

    QCOMPARE(app.messages.prompts(),
             QStringList("Pyx Dudor was not shutdown correctly, would you like to recover the last open file?"));
    QCOMPARE(app.messages.shown().first().style, 68);
    QVERIFY(logText().contains("was not shutdown correctly"));
    // Answered once: the question does not come back at the next start.
    QCOMPARE(app.setting("Errors", "BadUnload"), QStringLiteral("0"));
    // The recovery file is kept whatever the answer; after Yes it is also listed in the tree.
    QVERIFY(QFileInfo::exists(recovery));

    QStringList expected{"Pyx_Dudor"};
    if (recover)
        expected << recovery;
    // A command-line file still becomes the open document after Yes, listed after the recovered
    // file.
    if (withFile) {
        expected << file;
        QCOMPARE(form.document().Path(), file);
        QCOMPARE(form.rtfMain->TextBytes(), QByteArray("the file"));
    } else {
        expected << modMain::GetFileName(form.document().Path());
        QVERIFY(modMain::IsUntitledPath(form.document().Path()));
        // Without a command-line file, Yes puts the recovered text into the untitled document and
        // No leaves it empty.
        QCOMPARE(form.rtfMain->TextBytes(), recover ? QByteArray("saved at shutdown") : QByteArray());
        // Recovered text is not in the untitled file yet: it is unsaved, so closing asks first.
        QCOMPARE(form.rtfMain->IsModified(), recover);
    }
    QCOMPARE(nodeTexts(form), expected);
}

// A file already in Res_ survives start-up, so an existing document folder is neither cleared nor
// made again.
void tst_Startup::existingDocumentFolderIsLeftAlone()
{
    RunningApp app;
    const QString kept = app.folder.write("Res_/notes.txt.pyxn", "backup");
    QVERIFY(app.start());
    QCOMPARE(TempAppFolder::read(kept), QByteArray("backup"));
}

void tst_Startup::missingApplicationFolderIsMade()
{
    RunningApp app;
    // The application folder is set three levels deep where nothing exists yet; start makes the
    // whole chain with Res_ inside, shows no message, and puts the first document there.
    const QString home = app.folder.file("not/yet/there");
    AppPaths::SetApplicationFolder(home);
    QVERIFY(app.start());
    QVERIFY(app.messages.shown().isEmpty());
    QVERIFY(QFileInfo(home + "/Res_").isDir());
    QVERIFY(QFileInfo(app.form().document().Path()).isFile());
    QVERIFY(app.form().document().Path().startsWith(home + "/Res_/"));
    // Closing the window writes the settings file into the new folder, and the fH key is checked
    // as a sign that it was written.
    app.form().close();
    QVERIFY(TempAppFolder::read(home + "/Pyx_Dudor.ini").contains("fH="));
}

void tst_Startup::applicationFolderThatCannotBeMadeIsReportedOnce()
{
    RunningApp app;
    // A folder below an ordinary file cannot be made, not even by the administrator.
    const QString home = app.folder.write("plain-file", "x") + "/home";
    AppPaths::SetApplicationFolder(home);
    QVERIFY(app.start());
    QCOMPARE(app.messages.shown().size(), 1);
    QVERIFY(app.messages.shown().first().prompt.contains(home));
    QCOMPARE(app.messages.shown().first().style, 48);
    // The program goes on with its window and an editor that takes text.
    QVERIFY(app.form().isVisible());
    app.form().rtfMain->SetSelText("still usable");
    QCOMPARE(app.form().rtfMain->TextBytes(), QByteArray("still usable"));
}

// CommandLinePath is called with the current folder set to docs, so a.txt resolves to the same
// absolute path that write returned; the folder is restored before start.
void tst_Startup::relativeCommandLineFileIsTheSameDocumentAsOpened()
{
    RunningApp app;
    const QString file = app.folder.write("docs/a.txt", "text");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(app.folder.file("docs")));
    const QString path = modMain::CommandLinePath({"a.txt"});
    QDir::setCurrent(before);
    QVERIFY(app.start(path));
    QCOMPARE(app.form().document().Path(), file);
    // Adding the same file again is refused as the same document (PYXN002).
    modMain::AddFileToTree(*app.form().tvFiles, "a.txt", file);
    QCOMPARE(app.messages.shown().size(), 1);
    QVERIFY(app.messages.shown().first().prompt.contains("PYXN002"));
}

// QTEST_MAIN supplies main and the application object; the moc output is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
