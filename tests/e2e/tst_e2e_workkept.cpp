#include "DesktopTestBed.h"
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QTest>

#include <memory>

#include <csignal>

using namespace e2e;

namespace {

const QString kTitle = QStringLiteral("Pyx Dudor");

QString setting(const QString& section, const QString& key)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), section, key, QString());
}

QString captionOf(const QString& fileName)
{
    return QStringLiteral("Pyx Dudor \\[ ") + QRegularExpression::escape(fileName) + QStringLiteral(" \\] .*");
}

} // namespace

// Work is kept whatever the person presses in a box or dialog and whatever the desktop does
// meanwhile: boxes answered with real keys on a real display, a window shrunk past its limit, and
// the session ending while a modal window is open.
class tst_E2eWorkKept : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowShrunkPastItsLimit_data();
    void windowShrunkPastItsLimit();
    void escapeAtSaveQuestionKeepsEverything_data();
    void escapeAtSaveQuestionKeepsEverything();
    void sessionEndWhileModalWindowIsOpen_data();
    void sessionEndWhileModalWindowIsOpen();
    void escapeInSetFontChangesNothing();
    void sessionEndAtRecoveryQuestionKeepsTheCopy();
    void typedTextSurvivesKill();

private:
    // The main window once it shows a caption for the file.
    QString mainWindowFor(const QString& fileName);

};

void tst_E2eWorkKept::initTestCase()
{
    PYX_START_DESKTOP();
}

void tst_E2eWorkKept::init()
{
    beginTest();
}

void tst_E2eWorkKept::cleanup()
{
    endTest();
}

QString tst_E2eWorkKept::mainWindowFor(const QString& fileName)
{
    return m_program->waitForWindow(captionOf(fileName));
}

void tst_E2eWorkKept::windowShrunkPastItsLimit_data()
{
    QTest::addColumn<QString>("dismiss"); // how the notice is put away
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("space on OK") << QStringLiteral("space");
}

void tst_E2eWorkKept::windowShrunkPastItsLimit()
{
    QFETCH(QString, dismiss);
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = mainWindowFor(QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    const QRect before = program.geometry(main);
    program.type(main, QStringLiteral("typed "));

    m_display.xdo({QStringLiteral("windowsize"), main, QStringLiteral("150"), QStringLiteral("100")});
    const QString notice = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!notice.isEmpty(), "no notice for the window that is too small");
    program.key(notice, dismiss);
    QVERIFY(program.waitForWindowGone(notice));

    // The program lives on, back at its size, with the typed text; no second notice follows.
    QVERIFY2(WaitUntil([&] { return program.geometry(main).width() >= before.width() - 2; }),
             "the window did not go back to its size");
    QTest::qWait(300);
    QVERIFY(program.running());
    QCOMPARE(program.windows().size(), 1);
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY(WaitForFile(a, "typed alpha\n"));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

void tst_E2eWorkKept::escapeAtSaveQuestionKeepsEverything_data()
{
    QTest::addColumn<QString>("command"); // the keys that lead to the question
    QTest::newRow("Exit") << QStringLiteral("ctrl+q");
    QTest::newRow("New blank document") << QStringLiteral("ctrl+n");
    QTest::newRow("Open") << QStringLiteral("ctrl+o");
}

void tst_E2eWorkKept::escapeAtSaveQuestionKeepsEverything()
{
    QFETCH(QString, command);
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = mainWindowFor(QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    program.type(main, QStringLiteral("typed "));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("a.txt"))));
    const QString captionBefore = program.caption(main);

    program.key(main, command);
    const QString question = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!question.isEmpty(), "no save question");
    program.key(question, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(question));

    // Nothing happened: no dialog, the same document, the file as it was; the text is still there
    // and saving it now writes it.
    QTest::qWait(500);
    QVERIFY(program.running());
    QCOMPARE(program.windows().size(), 1);
    QCOMPARE(program.caption(main), captionBefore);
    QCOMPARE(ReadFile(a), QByteArray("alpha\n"));
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY(WaitForFile(a, "typed alpha\n"));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end after the save");
}

void tst_E2eWorkKept::sessionEndWhileModalWindowIsOpen_data()
{
    QTest::addColumn<QString>("keys");     // what opens the modal window
    QTest::addColumn<QString>("question"); // keys answering the question on the way, if any
    QTest::addColumn<QString>("window");   // its title
    QTest::newRow("exit question") << QStringLiteral("ctrl+q") << QString() << kTitle;
    QTest::newRow("save question before Open") << QStringLiteral("ctrl+o") << QString() << kTitle;
    QTest::newRow("Open dialog") << QStringLiteral("ctrl+o") << QStringLiteral("n") << QStringLiteral("Open File");
    QTest::newRow("Find and Replace") << QStringLiteral("F3") << QString() << QStringLiteral("Find and Replace");
    QTest::newRow("Set Font") << QStringLiteral("alt+e s") << QString() << QStringLiteral("Font");
    QTest::newRow("auto-save interval") << QStringLiteral("F2 ctrl+F2") << QString()
                                        << QStringLiteral("Autosave Interval");
}

void tst_E2eWorkKept::sessionEndWhileModalWindowIsOpen()
{
    QFETCH(QString, keys);
    QFETCH(QString, question);
    QFETCH(QString, window);
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = mainWindowFor(QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    program.type(main, QStringLiteral("typed "));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("a.txt"))));

    program.key(main, keys, 150);
    if (!question.isEmpty()) {
        const QString box = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
        QVERIFY2(!box.isEmpty(), "no question on the way");
        program.key(box, question);
        QVERIFY(program.waitForWindowGone(box));
    }
    const QString modal =
        program.waitForWindow(window == kTitle ? QRegularExpression::escape(kTitle) : window, {main});
    QVERIFY2(!modal.isEmpty(), "the modal window did not open");

    // The session ends: the program stores the text and goes within a few seconds, running nothing
    // of the command that was waiting on the window.
    program.terminate();
    QVERIFY2(program.waitForCleanExit(5000), "SIGTERM did not end the program while a window was open");
    QCOMPARE(ReadFile(AppPaths::InDocumentFolder(QStringLiteral("bu_.tmp"))), QByteArray("typed alpha\n"));
    QCOMPARE(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload")), QStringLiteral("1"));
    QCOMPARE(ReadFile(a), QByteArray("alpha\n"));
    QCOMPARE(QDir(m_home->path()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList{"a.txt"});
}

void tst_E2eWorkKept::escapeInSetFontChangesNothing()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = mainWindowFor(QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    const QString settingsFile = m_home->file(QStringLiteral("Pyx_Dudor.ini"));
    const QByteArray settingsBefore = ReadFile(settingsFile);
    program.key(main, QStringLiteral("alt+e s"), 150);
    const QString dialog = program.waitForWindow(QStringLiteral("Font"), {main});
    QVERIFY2(!dialog.isEmpty(), "Set Font showed no dialog");
    program.key(dialog, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(dialog));
    QTest::qWait(300);
    QCOMPARE(program.windows().size(), 1);
    // Nothing was stored for the cancelled dialog.
    QCOMPARE(ReadFile(settingsFile), settingsBefore);
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

void tst_E2eWorkKept::sessionEndAtRecoveryQuestionKeepsTheCopy()
{
    m_home->write(QStringLiteral("Pyx_Dudor.ini"), "[Errors]\r\nBadUnload=1\r\n");
    const QString copy = m_home->write(QStringLiteral("Res_/bu_.tmp"), "words from last time\n");
    DesktopProgram& program = launch();
    const QString question = program.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!question.isEmpty(), "no recovery question");

    // Nothing was taken back yet: the copy and the question stay for the next start.
    program.terminate();
    QVERIFY2(program.waitForCleanExit(5000), "SIGTERM did not end the program at the recovery question");
    QCOMPARE(ReadFile(copy), QByteArray("words from last time\n"));
    QCOMPARE(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload")), QStringLiteral("1"));
}

void tst_E2eWorkKept::typedTextSurvivesKill()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    {
        DesktopProgram& program = launch({a});
        const QString main = mainWindowFor(QStringLiteral("a.txt"));
        QVERIFY(!main.isEmpty());
        program.type(main, QStringLiteral("typed words "));
        program.key(main, QStringLiteral("Return"));
        QVERIFY(program.waitForCaptionMatching(main, QStringLiteral(".*Current Line: 2")));
        // A moment for the journal to reach the disk, then the program dies without a word.
        QTest::qWait(1500);
        QCOMPARE(::kill(pid_t(program.pid()), SIGKILL), 0);
        QVERIFY(WaitUntil([&] { return !program.running(); }));
    }
    QCOMPARE(ReadFile(a), QByteArray("alpha\n"));

    // Esc puts the offer off: the edits wait for the next start.
    {
        DesktopProgram& program = launch();
        const QString question = program.waitForWindow(QRegularExpression::escape(kTitle));
        QVERIFY2(!question.isEmpty(), "no offer of the unsaved edits");
        program.key(question, QStringLiteral("Escape"));
        QVERIFY(program.waitForWindowGone(question));
        const QString main = program.waitForWindow(QRegularExpression::escape(kTitle) + QStringLiteral(".*"), {question});
        QVERIFY(!main.isEmpty());
        program.key(main, QStringLiteral("ctrl+q"));
        QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
    }
    QCOMPARE(QDir(AppPaths::DocumentFolder()).entryList({QStringLiteral("*.pyxj")}, QDir::Files).size(), 1);

    // A session end while it is asked keeps them too.
    {
        DesktopProgram& program = launch();
        QVERIFY(!program.waitForWindow(QRegularExpression::escape(kTitle)).isEmpty());
        program.terminate();
        QVERIFY2(program.waitForCleanExit(5000), "SIGTERM did not end the program at the offer");
    }
    QCOMPARE(QDir(AppPaths::DocumentFolder()).entryList({QStringLiteral("*.pyxj")}, QDir::Files).size(), 1);

    // That session end left its own recovery copy, offered first: No to it, then Yes to the edits.
    DesktopProgram& program = launch();
    const QString copyQuestion = program.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!copyQuestion.isEmpty(), "no offer of the recovery copy");
    program.key(copyQuestion, QStringLiteral("n"));
    QVERIFY(program.waitForWindowGone(copyQuestion));
    const QString question = program.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!question.isEmpty(), "no offer of the unsaved edits");
    program.key(question, QStringLiteral("y"));
    QVERIFY(program.waitForWindowGone(question));
    const QString main = mainWindowFor(QStringLiteral("a.txt"));
    QVERIFY2(!main.isEmpty(), "the recovered document is not shown");
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY(WaitForFile(a, "typed words \nalpha\n"));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
    QCOMPARE(QDir(AppPaths::DocumentFolder()).entryList({QStringLiteral("*.pyxj*")}, QDir::Files), QStringList());
}

QTEST_MAIN(tst_E2eWorkKept)
#include "tst_e2e_workkept.moc"
