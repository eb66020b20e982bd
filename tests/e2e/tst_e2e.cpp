#include "DesktopTestBed.h"
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QTest>

#include <memory>

using namespace e2e;

namespace {

// Message boxes carry the application title, which is also the main window's first caption.
const QString kMessageBox = QStringLiteral("Pyx Dudor");

QString setting(const QString& section, const QString& key)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), section, key, QString());
}

QString caption(const QString& fileName, int lines, int column, int line)
{
    return QStringLiteral("Pyx Dudor [ %1 ] Lines: %2 | Col: %3 | Current Line: %4")
        .arg(fileName)
        .arg(lines)
        .arg(column)
        .arg(line);
}

// A caption pattern for a document whatever the caret's place.
QString captionOf(const QString& fileName)
{
    return QStringLiteral("Pyx Dudor \\[ ") + QRegularExpression::escape(fileName) +
           QStringLiteral(" \\] .*");
}

} // namespace

// The program as a person uses it: started on a real X display, driven with key presses and
// clicks, checked through its files on disk, its settings file and its window caption.
class tst_E2e : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typeSaveOpenAndSwitchDocuments();
    void findAndReplaceThroughF3();
    void exitPromptAnsweredWithKeys_data();
    void exitPromptAnsweredWithKeys();
    void recoveryAfterTermination_data();
    void recoveryAfterTermination();

private:
    // Clicks down the open-files tree until the caption names the file: the root node and the
    // current document's node do nothing when clicked, so nothing else is switched to on the way.
    bool switchInTree(const QString& window, const QString& fileName);
    // Answers the question box that the program shows over its main window.
    bool answerQuestion(const QString& mainWindow, const QString& keys);
    // Runs a file dialog with this title: types the path and presses Return.
    bool chooseInFileDialog(const QString& title, const QString& path);
    // Clicks the middle of a rectangle given in twips on the Find and Replace dialog, whose
    // design size (6015 twips wide) gives the scale.
    void clickOnFindDialog(const QString& dialog, double left, double top);
    // Waits for a message box with this title and presses Return (its OK).
    bool acknowledge(const QString& title);

};

void tst_E2e::initTestCase()
{
    PYX_START_DESKTOP();
}

void tst_E2e::init()
{
    beginTest();
}

void tst_E2e::cleanup()
{
    endTest();
}

bool tst_E2e::switchInTree(const QString& window, const QString& fileName)
{
    const QString wanted = captionOf(fileName);
    // The tree is the top left of the window, below the menu bar; rows are about 20 pixels high.
    // Clicks stay 8 pixels apart so that no two of them make a double click.
    const int bottom = qMin(m_program->geometry(window).height() - 10, 300);
    for (int y = 28; y < bottom; y += 8) {
        m_program->click(window, 60, y);
        if (m_program->waitForCaptionMatching(window, wanted, 400))
            return true;
    }
    return false;
}

bool tst_E2e::answerQuestion(const QString& mainWindow, const QString& keys)
{
    const QString box = m_program->waitForWindow(QRegularExpression::escape(kMessageBox), {mainWindow});
    if (box.isEmpty())
        return false;
    m_program->key(box, keys);
    return m_program->waitForWindowGone(box);
}

bool tst_E2e::chooseInFileDialog(const QString& title, const QString& path)
{
    const QString dialog = m_program->waitForWindow(QRegularExpression::escape(title));
    if (dialog.isEmpty())
        return false;
    m_program->type(dialog, path);
    m_program->key(dialog, QStringLiteral("Return"));
    return m_program->waitForWindowGone(dialog);
}

void tst_E2e::clickOnFindDialog(const QString& dialog, double left, double top)
{
    const double pixelsPerTwip = m_program->geometry(dialog).width() / 6015.0;
    // Every command of the dialog is a label of 1095 by 255 twips.
    m_program->click(dialog, int((left + 1095 / 2.0) * pixelsPerTwip),
                     int((top + 255 / 2.0) * pixelsPerTwip));
}

bool tst_E2e::acknowledge(const QString& title)
{
    const QString box = m_program->waitForWindow(QRegularExpression::escape(title));
    if (box.isEmpty())
        return false;
    m_program->key(box, QStringLiteral("Return"));
    return m_program->waitForWindowGone(box);
}

void tst_E2e::typeSaveOpenAndSwitchDocuments()
{
    const QString a = m_home->write(QStringLiteral("docs/a.txt"), "alpha\n");
    const QString b = m_home->write(QStringLiteral("docs/b.txt"), "bravo\r\nsecond\r\n");
    m_home->write(QStringLiteral("Pyx_Dudor.ini"), "[Settings]\r\nShowTree=1\r\nShowLines=1\r\n");

    // A file named on the command line is loaded with the caret at its start.
    DesktopProgram& program = launch({a});
    const QString main =
        program.waitForWindow(QRegularExpression::escape(caption(QStringLiteral("a.txt"), 2, 0, 1)));
    QVERIFY2(!main.isEmpty(), "the main window never showed a.txt");

    // Typing moves the caret, which the caption follows.
    program.type(main, QStringLiteral("Hello "));
    QVERIFY(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 2, 6, 1)));

    // Ctrl+S writes the file, a backup copy of it, and puts it first in the recent files.
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY(WaitForFile(a, "Hello alpha\n"));
    QVERIFY(WaitForFile(AppPaths::InDocumentFolder(QStringLiteral("a.txt.pyxn")), "Hello alpha\n"));
    QVERIFY(
        WaitUntil([&] { return setting(QStringLiteral("RecentFile"), QStringLiteral("RecentFile1")) == a; }));

    // Ctrl+O over a document with text first asks to save it; No goes on to the Open dialog.
    program.key(main, QStringLiteral("ctrl+o"));
    QVERIFY2(answerQuestion(main, QStringLiteral("n")), "no save question before Open");
    QVERIFY2(chooseInFileDialog(QStringLiteral("Open File"), b), "the Open dialog did not take the path");
    QVERIFY(program.waitForCaption(main, caption(QStringLiteral("b.txt"), 3, 0, 1)));
    QVERIFY(
        WaitUntil([&] { return setting(QStringLiteral("RecentFile"), QStringLiteral("RecentFile1")) == b; }));
    QCOMPARE(setting(QStringLiteral("RecentFile"), QStringLiteral("RecentFile2")), a);
    QCOMPARE(setting(QStringLiteral("MRU"), QStringLiteral("LOF")), b);
    QCOMPARE(ReadFile(AppPaths::InDocumentFolder(QStringLiteral("b.txt.pyxn"))),
             QByteArray("bravo\r\nsecond\r\n"));

    // Leaving a document through the tree writes it to its file, keeping its CR LF line ends.
    program.type(main, QStringLiteral("X"));
    QVERIFY(program.waitForCaption(main, caption(QStringLiteral("b.txt"), 3, 1, 1)));
    QVERIFY2(switchInTree(main, QStringLiteral("a.txt")), qPrintable(program.caption(main)));
    QVERIFY(WaitForFile(b, "Xbravo\r\nsecond\r\n"));
    QVERIFY2(switchInTree(main, QStringLiteral("b.txt")), qPrintable(program.caption(main)));
    QVERIFY(program.waitForCaptionMatching(
        main,
        QRegularExpression::escape(QStringLiteral("Pyx Dudor [ b.txt ] Lines: 3 |")) + QStringLiteral(".*")));
    QCOMPARE(ReadFile(a), QByteArray("Hello alpha\n"));

    // Ctrl+Q with nothing unsaved and the exit prompt off closes at once and keeps the window's
    // state and the view switches.
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
    QCOMPARE(setting(QStringLiteral("Settings"), QStringLiteral("ShowTree")), QStringLiteral("1"));
    QCOMPARE(setting(QStringLiteral("Settings"), QStringLiteral("ShowLines")), QStringLiteral("1"));
    for (const char* key : {"fH", "fW", "fT", "fL"})
        QVERIFY2(!setting(QStringLiteral("Settings"), QString::fromLatin1(key)).isEmpty(), key);
    QCOMPARE(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload")), QString());
}

void tst_E2e::findAndReplaceThroughF3()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha beta Alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = program.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!main.isEmpty());

    // F3 opens the dialog with the keyboard in "Find what"; its commands take mouse clicks.
    program.key(main, QStringLiteral("F3"));
    const QString dialog = program.waitForWindow(QStringLiteral("Find and Replace"));
    QVERIFY2(!dialog.isEmpty(), "F3 showed no Find and Replace dialog");
    const double findLeft = 3600, findTop = 120, replaceAllLeft = 4800, replaceAllTop = 480;
    const double cancelLeft = 4800, cancelTop = 840;

    // Text that is not there is reported.
    program.type(dialog, QStringLiteral("zeta"));
    clickOnFindDialog(dialog, findLeft, findTop);
    QVERIFY2(acknowledge(QStringLiteral("Search text not found")), "no not-found report");

    // Find, then Replace All: every match, whatever its case, after a backup of the text.
    program.key(dialog, QStringLiteral("ctrl+a"));
    program.type(dialog, QStringLiteral("alpha"));
    program.key(dialog, QStringLiteral("Tab"));
    program.type(dialog, QStringLiteral("omega"));
    clickOnFindDialog(dialog, findLeft, findTop);
    clickOnFindDialog(dialog, replaceAllLeft, replaceAllTop);
    QVERIFY2(acknowledge(QStringLiteral("Done")), "Replace All reported nothing");
    const QString backup = setting(QStringLiteral("MRU"), QStringLiteral("RTS"));
    QVERIFY2(backup.startsWith(AppPaths::DocumentFolder()), qPrintable(backup));
    QCOMPARE(ReadFile(backup), QByteArray("alpha beta Alpha\n"));
    QCOMPARE(ReadFile(a), QByteArray("alpha beta Alpha\n"));

    // Cancel closes the dialog; the replaced text is the document's, saved with Ctrl+S.
    clickOnFindDialog(dialog, cancelLeft, cancelTop);
    QVERIFY(program.waitForWindowGone(dialog));
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY(WaitForFile(a, "omega beta omega\n"));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("a.txt"))));

    // The replace bookkeeping does not outlive the run.
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
    QCOMPARE(setting(QStringLiteral("MRU"), QStringLiteral("RTS")), QString());
}

void tst_E2e::exitPromptAnsweredWithKeys_data()
{
    QTest::addColumn<QByteArray>("onExit"); // Prompt/On_Exit in the settings file
    QTest::addColumn<bool>("asks");
    QTest::newRow("switched on") << QByteArray("1") << true;
    QTest::newRow("switched off") << QByteArray("0") << false;
    QTest::newRow("hand-edited 2 counts as off") << QByteArray("2") << false;
}

void tst_E2e::exitPromptAnsweredWithKeys()
{
    QFETCH(QByteArray, onExit);
    QFETCH(bool, asks);
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    m_home->write(QStringLiteral("Pyx_Dudor.ini"), "[Prompt]\r\nOn_Exit=" + onExit + "\r\n");
    DesktopProgram& program = launch({a});
    const QString main = program.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!main.isEmpty());

    program.key(main, QStringLiteral("ctrl+q"));
    if (asks) {
        // Yes opens Save As; cancelling it with Esc keeps the program running with nothing saved.
        QVERIFY2(answerQuestion(main, QStringLiteral("y")), "no exit question");
        const QString saveAs = program.waitForWindow(QStringLiteral("Save File As"));
        QVERIFY2(!saveAs.isEmpty(), "Yes did not offer Save As");
        program.key(saveAs, QStringLiteral("Escape"));
        QVERIFY(program.waitForWindowGone(saveAs));
        QTest::qWait(300);
        QVERIFY(program.running());
        QCOMPARE(program.caption(main), caption(QStringLiteral("a.txt"), 2, 0, 1));
        QCOMPARE(QDir(m_home->path()).entryList({QStringLiteral("*.txt")}, QDir::Files),
                 QStringList{"a.txt"});

        // The next Ctrl+Q asks again; No closes.
        program.key(main, QStringLiteral("ctrl+q"));
        QVERIFY2(answerQuestion(main, QStringLiteral("n")), "the second Ctrl+Q did not ask");
    }
    QVERIFY2(program.waitForCleanExit(), "the program did not end after Ctrl+Q");
    QCOMPARE(ReadFile(a), QByteArray("alpha\n"));
    QCOMPARE(setting(QStringLiteral("Prompt"), QStringLiteral("On_Exit")), QString::fromLatin1(onExit));
    QVERIFY(!setting(QStringLiteral("Settings"), QStringLiteral("fW")).isEmpty());
}

void tst_E2e::recoveryAfterTermination_data()
{
    QTest::addColumn<QString>("answer");  // keys that answer the recovery question
    QTest::addColumn<QByteArray>("kept"); // the new document's text after the answer
    QTest::addColumn<QString>("captionAfter");
    QTest::newRow("Yes (Return)") << QStringLiteral("Return") << QByteArray("unsaved words\nline two")
                                  << caption(QStringLiteral("bu_.tmp"), 2, 0, 1);
    QTest::newRow("No") << QStringLiteral("n") << QByteArray() << kMessageBox;
}

void tst_E2e::recoveryAfterTermination()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, kept);
    QFETCH(QString, captionAfter);
    const QByteArray typed("unsaved words\nline two");
    const QString recoveryCopy = AppPaths::InDocumentFolder(QStringLiteral("bu_.tmp"));

    // An untitled document with text that was never saved, when the session ends.
    {
        DesktopProgram& program = launch();
        const QString main =
            program.waitForWindow(QRegularExpression::escape(kMessageBox) + QStringLiteral(".*"));
        QVERIFY(!main.isEmpty());
        program.type(main, QStringLiteral("unsaved words"));
        program.key(main, QStringLiteral("Return"));
        program.type(main, QStringLiteral("line two"));
        QVERIFY(program.waitForCaptionMatching(
            main,
            QStringLiteral(
                "Pyx Dudor \\[ untitled_\\d{6}-\\d{6}\\.pyxn \\] Lines: 2 \\| Col: 8 \\| Current Line: 2")));
        program.terminate();
        QVERIFY2(program.waitForCleanExit(), "SIGTERM did not end the program cleanly");
    }
    QCOMPARE(ReadFile(recoveryCopy), typed);
    QCOMPARE(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload")), QStringLiteral("1"));
    QVERIFY(!setting(QStringLiteral("Settings"), QStringLiteral("fH")).isEmpty());

    // The next start asks before its main window shows.
    DesktopProgram& program = launch();
    const QString question = program.waitForWindow(QRegularExpression::escape(kMessageBox));
    QVERIFY2(!question.isEmpty(), "no recovery question");
    QCOMPARE(program.windows().size(), 1);
    program.key(question, answer);
    QVERIFY(program.waitForWindowGone(question));
    const QString main =
        program.waitForWindow(QRegularExpression::escape(kMessageBox) + QStringLiteral(".*"), {question});
    QVERIFY(!main.isEmpty());
    QVERIFY2(program.waitForCaption(main, captionAfter), qPrintable(program.caption(main)));
    // Asked once: the flag goes back, the copy stays on disk.
    QCOMPARE(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload")), QStringLiteral("0"));
    QCOMPARE(ReadFile(recoveryCopy), typed);

    // The editor's text is the new untitled document's: saving it asks for a name and writes it.
    const QString saved = m_home->file(QStringLiteral("recovered.txt"));
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY2(chooseInFileDialog(QStringLiteral("Save File As"), saved),
             "no Save As for the untitled document");
    QVERIFY(WaitForFile(saved, kept));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("recovered.txt"))));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

QTEST_MAIN(tst_E2e)
#include "tst_e2e.moc"
