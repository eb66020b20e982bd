/*
 * One test program that plays two parts: started with kActArgument and four more arguments, main
 * hands over to actThenDie, which runs the program on a document, takes one path, types, saves the
 * shown text to a file and kills itself with SIGKILL. Otherwise it runs the test, which starts
 * that helper as a child, waits for it to crash, then starts the program again on the same folder
 * and document. The text written by the helper is the expected result, so the two parts share only
 * the temporary folder and the file named by `shown`.
 */
#include "RunningApp.h"

#include "app/Startup.h"
#include "documents/Document.h"
#include "documents/EncodingCommands.h"
#include "documents/FileTree.h"
#include "documents/OtherFileCommands.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "search/frmFind.h"
#include "search/modFind.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include <QtTest>

#include <csignal>
#include <unistd.h>

// The ways a person takes around plain typing, each followed by typing and a death by SIGKILL
// 0.1 s after the last key: the next start offers the unsaved edits, and Yes gives back exactly the
// text that was shown.
class tst_JournalPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedAfterThePathGivesBackTheShownText_data();
    void killedAfterThePathGivesBackTheShownText();
};

namespace {

// Recognised only as the first argument of exactly six, counting the program name.
const QLatin1String kActArgument("--act-then-die");
// Windows-1252 text: é is one byte in the file and two in the editor.
const QByteArray kDocument("first line caf\xe9\r\nsecond line with words\r\nthird\r\n");

// Each byte becomes one key click on the editor widget, so the text reaches the editor the way
// typing does.
void type(frmMain& form, const QByteArray& text)
{
    for (const char c : text)
        QTest::keyClick(form.rtfMain->editorWidget(), c);
}

// The helper: the real program on the document, one path taken, then typing; it writes the text
// shown to `shown` and is killed 0.1 s after the last key.
int actThenDie(const QString& folder, const QString& path, const QString& action, const QString& shown)
{
    AppPaths::SetApplicationFolder(folder);
    // Any question that is not a plain OK box gets Yes, except the prompt about a change by
    // another program, which gets No so that the editor keeps "mine ".
    modMain::SetMessageResponder([](const modMain::MessageRequest& request) -> short {
        // The person keeps their text when another program changes the file.
        if (request.prompt.contains(QStringLiteral("changed by another program")))
            return modMain::vbNo;
        return (request.style & 0x0F) == modMain::vbOK ? modMain::vbOK : modMain::vbYes;
    });
    frmMain form;
    // Each early return has its own code (2 to 7); the test counts any of them as a failure
    // because it expects a crash exit.
    if (!modMain::StartUp(form, path))
        return 2;
    form.show();
    // Keys are sent only after the window is shown and exposed; if exposure never comes the helper
    // returns 3.
    if (!QTest::qWaitForWindowExposed(&form))
        return 3;
    form.rtfMain->setFocus();
    Document& document = form.document();
    // Only "replace-undo-only" ends in "-only", so that row skips the final typing; both replace
    // rows match the startsWith below.
    const bool typeAfter = !action.endsWith(QLatin1String("-only"));
    if (action == QLatin1String("typing")) {
        type(form, "typed ");
    } else if (action == QLatin1String("convert")) {
        modMain::ConvertToEncoding(form, TextEncoding::Kind::Utf8);
    } else if (action.startsWith(QLatin1String("replace-undo"))) {
        form.rtfMain->SetSelStart(0);
        modFind::ShowFindReplace(form, document);
        frmFind& dialog = *modFind::FindForm(form);
        dialog.Text1->setText(QStringLiteral("line"));
        dialog.Text2->setText(QStringLiteral("LINE"));
        modFind::ReplaceAll(dialog);
        type(form, "x");
        modFind::Undo(dialog);
    } else if (action == QLatin1String("drop")) {
        const QString other = QDir(folder).filePath(QStringLiteral("docs/dropped.txt"));
        QFile file(other);
        if (!file.open(QIODevice::WriteOnly) || file.write("dropped text\n") < 0)
            return 4;
        file.close();
        type(form, "before the drop ");
        modMain::FileDropped(form, {other});
    } else if (action == QLatin1String("changed-on-disk")) {
        // Another program rewrites the file after the first edit.
        type(form, "mine ");
        QThread::msleep(20);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("theirs\n") < 0)
            return 4;
        file.close();
    } else if (action == QLatin1String("switch")) {
        const QString other = QDir(folder).filePath(QStringLiteral("docs/other.txt"));
        QFile file(other);
        if (!file.open(QIODevice::WriteOnly) || file.write("the other document\n") < 0)
            return 4;
        file.close();
        modMain::AddFileToTree(*form.tvFiles, other, other);
        type(form, "left behind ");
        // Leaving the document for the other node and coming straight back, with "left behind "
        // typed first, before the final typing.
        modMain::SwitchToNode(form, modMain::TreeNode(*form.tvFiles, other));
        modMain::SwitchToNode(form, modMain::TreeNode(*form.tvFiles, path));
    } else {
        return 5;
    }
    // Lets events queued by the path run before the final typing and before the text is read.
    QApplication::processEvents();
    if (typeAfter)
        type(form, "and then some");
    // The shown text is written before the kill, so the test compares against what the editor
    // held, not against a rebuilt guess.
    QFile out(shown);
    if (!out.open(QIODevice::WriteOnly) || out.write(form.rtfMain->TextBytes()) < 0)
        return 6;
    out.close();
    // The 0.1 s pause comes after the last key; return 7 is reached only if SIGKILL did not end
    // the process.
    QThread::msleep(100);
    ::kill(::getpid(), SIGKILL);
    return 7;
}

} // namespace

void tst_JournalPaths::killedAfterThePathGivesBackTheShownText_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("plain typing") << "typing";
    QTest::newRow("Convert to Encoding, then typing") << "convert";
    QTest::newRow("Replace All, Undo, then typing") << "replace-undo";
    QTest::newRow("Replace All, Undo, nothing more") << "replace-undo-only";
    QTest::newRow("a file dropped, then typing") << "drop";
    QTest::newRow("the file changed by another program, then typing") << "changed-on-disk";
    QTest::newRow("away in the tree and back, then typing") << "switch";
}

void tst_JournalPaths::killedAfterThePathGivesBackTheShownText()
{
    QFETCH(QString, action);
    RunningApp app;
    const QString path = app.folder.write(QStringLiteral("docs/notes.txt"), kDocument);
    const QString shown = app.folder.file(QStringLiteral("shown.bin"));
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    // The helper is this same executable; its output is forwarded to the test's own channels.
    helper.start(QCoreApplication::applicationFilePath(), {kActArgument, app.folder.path(), path, action, shown});
    QVERIFY(helper.waitForFinished(60000));
    // SIGKILL ends the helper, so QProcess reports CrashExit; a normal return of any code fails
    // here.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    const QByteArray expected = TempAppFolder::read(shown);
    // An empty file means the helper died before it wrote the shown text.
    QVERIFY(!expected.isEmpty());

    // The next start offers the edits; Yes gives the text back as it was shown.
    app.messages.answer(modMain::vbYes);
    // The Yes answer is queued before start so that the offer of unsaved edits is accepted.
    QVERIFY(app.start(path));
    QVERIFY2(app.messages.prompts().join(QLatin1Char('\n')).contains(QStringLiteral("were never saved")),
             qPrintable(app.messages.prompts().join(QLatin1Char('\n'))));
    QCOMPARE(app.form().rtfMain->TextBytes(), expected);
    QVERIFY(app.form().document().IsModified());
    // After a drop the dropped file is the current document, and its recovered text is what was
    // checked above.
    if (action == QLatin1String("drop"))
        QCOMPARE(app.form().document().Path(), app.folder.file(QStringLiteral("docs/dropped.txt")));
    if (action == QLatin1String("convert"))
        QCOMPARE(app.form().document().EncodingText(), QStringLiteral("UTF-8"));
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 6 && arguments.at(1) == kActArgument)
        return actThenDie(arguments.at(2), arguments.at(3), arguments.at(4), arguments.at(5));

    tst_JournalPaths test;
    // main is written by hand rather than by QTEST_MAIN, so the source path is set here before
    // qExec runs the test.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journalpaths.moc"
