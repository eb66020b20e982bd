/*
 * End-to-end tests that press real keys in the editor on a display and check that unsaved text
 * survives three situations: a session end with two instances running, a file rewritten on disk by
 * someone else, and a document folder that disappears while a journal is needed. Each test writes
 * its documents into the test home through m_home and starts instances through launch or a
 * DesktopProgram of its own. Windows are found by caption patterns built from kTitle and
 * captionOf, and results are read back from the files the program leaves behind. initTestCase
 * starts the desktop once, and beginTest and endTest bracket every test. The checks depend on the
 * program's file names: bu_.tmp and bu_-*.tmp recovery copies, *.pyxj journals and untitled_*.pyxn
 * documents.
 */
#include "DesktopTestBed.h"
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QTest>

#include <csignal>

using namespace e2e;

namespace {

// The bare program name, used escaped as a window-title pattern for the questions and notices the
// program shows, which carry no file name.
const QString kTitle = QStringLiteral("Pyx Dudor");

// Regex for a main-window caption that shows fileName: the title, the escaped name between literal
// brackets, then anything. For "a.txt" it gives `Pyx Dudor \[ a\.txt \] .*`, so the dot only
// matches a dot.
QString captionOf(const QString& fileName)
{
    return QStringLiteral("Pyx Dudor \\[ ") + QRegularExpression::escape(fileName) + QStringLiteral(" \\] .*");
}

// Regular files whose names match one wildcard, sorted by name; QDir::Hidden is needed, or a
// pattern such as ".*.tmp" could never match the dot-files it looks for.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Unsaved work on the paths around plain typing, with real keys on a real display: two windows of
// the program at logout, a file another program changed, and a journal that cannot be written.
class tst_E2eUnsaved : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void twoWindowsAtLogoutEachKeepTheirText();
    void fileChangedByAnotherProgramIsNotOverwrittenUnasked();
    void journalThatCannotBeWrittenIsTold();
    void fileChangedByAnotherProgramIsOfferedAgain();
};

void tst_E2eUnsaved::initTestCase()
{
    PYX_START_DESKTOP();
}

void tst_E2eUnsaved::init()
{
    beginTest();
}

void tst_E2eUnsaved::cleanup()
{
    endTest();
}

void tst_E2eUnsaved::twoWindowsAtLogoutEachKeepTheirText()
{
    // write returns the full path, which is what each instance is given to open.
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    const QString b = m_home->write(QStringLiteral("b.txt"), "beta\n");
    DesktopProgram& first = launch({a});
    const QString firstMain = first.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!firstMain.isEmpty());
    // A second DesktopProgram on the same display and home, started by hand, so two instances run
    // side by side.
    DesktopProgram second(m_display, m_home->path());
    QVERIFY(second.start({b}));
    const QString secondMain = second.waitForWindow(captionOf(QStringLiteral("b.txt")));
    QVERIFY(!secondMain.isEmpty());
    // Typed text goes in front of the loaded text, so the two documents become "one alpha\n" and
    // "two beta\n".
    first.type(firstMain, QStringLiteral("one "));
    second.type(secondMain, QStringLiteral("two "));
    QVERIFY(first.waitForCaptionMatching(firstMain, captionOf(QStringLiteral("a.txt"))));

    // The session ends for both at once.
    first.terminate();
    // Both are terminated before either is waited on, so the two shut down at the same time; each
    // then gets up to 5000 ms.
    second.terminate();
    QVERIFY2(first.waitForCleanExit(5000), "the first window did not end at the session end");
    QVERIFY2(second.waitForCleanExit(5000), "the second window did not end at the session end");
    const QString folder = AppPaths::DocumentFolder();
    // One instance's copy is bu_.tmp and the other's has a bu_-*.tmp name, and exactly one of the
    // latter may exist. Which instance wrote which is not fixed, so both texts are gathered and
    // sorted: "one alpha\n" sorts before "two beta\n".
    QStringList kept{QString::fromUtf8(ReadFile(folder + QStringLiteral("/bu_.tmp")))};
    const QStringList others = filesIn(folder, QStringLiteral("bu_-*.tmp"));
    QCOMPARE(others.size(), 1);
    const QByteArray otherText = ReadFile(folder + QLatin1Char('/') + others.first());
    kept << QString::fromUtf8(otherText);
    kept.sort();
    QCOMPARE(kept, (QStringList{"one alpha\n", "two beta\n"}));
    // A clean session end leaves no journal and no hidden temporary files behind.
    QVERIFY(filesIn(folder, QStringLiteral("*.pyxj")).isEmpty());
    QVERIFY(filesIn(folder, QStringLiteral(".*.tmp")).isEmpty());

    // The next start offers both: y to the first question and to the other window's.
    DesktopProgram& next = launch();
    const QString question = next.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!question.isEmpty(), "no recovery question");
    next.key(question, QStringLiteral("y"));
    QVERIFY(next.waitForWindowGone(question));
    const QString otherQuestion = next.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!otherQuestion.isEmpty(), "no question for the other window's copy");
    next.key(otherQuestion, QStringLiteral("y"));
    QVERIFY(next.waitForWindowGone(otherQuestion));
    // Any document caption: the title followed by " [" and anything.
    const QString main = next.waitForWindow(QRegularExpression::escape(kTitle) + QStringLiteral(" \\[.*"));
    QVERIFY(!main.isEmpty());
    // The other window's text is an untitled document now, offered no more.
    QVERIFY(filesIn(folder, QStringLiteral("bu_-*.tmp")).isEmpty());
    const QStringList untitled = filesIn(folder, QStringLiteral("untitled_*.pyxn"));
    QStringList texts;
    for (const QString& name : untitled)
        texts << QString::fromUtf8(ReadFile(folder + QLatin1Char('/') + name));
    QVERIFY2(texts.contains(QString::fromUtf8(otherText)), qPrintable(untitled.join(' ')));
    next.terminate();
    QVERIFY2(next.waitForCleanExit(5000), "the program did not end at the session end");
}

void tst_E2eUnsaved::fileChangedByAnotherProgramIsNotOverwrittenUnasked()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = program.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!main.isEmpty());
    program.type(main, QStringLiteral("mine "));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("a.txt"))));
    // A short pause separates the program's reading of a.txt from the outside write.
    QTest::qWait(50);
    // Written through m_home, as another program would write it.
    m_home->write(QStringLiteral("a.txt"), "theirs\n");
    // The program sees the change and offers their version; Esc keeps the text shown.
    const QString offer = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!offer.isEmpty(), "the change of the file was not told");
    program.key(offer, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(offer));

    // Esc at the question before the save writes nothing.
    program.key(main, QStringLiteral("ctrl+s"));
    QString question = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!question.isEmpty(), "no question before the changed file is written over");
    program.key(question, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(question));
    QTest::qWait(300);
    QCOMPARE(ReadFile(a), QByteArray("theirs\n"));
    QCOMPARE(program.windows().size(), 1);

    // Yes replaces their version.
    program.key(main, QStringLiteral("ctrl+s"));
    question = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!question.isEmpty(), "no question the second time");
    // Yes writes the shown text, the typed "mine " in front of the original "alpha\n".
    program.key(question, QStringLiteral("y"));
    QVERIFY(program.waitForWindowGone(question));
    QVERIFY(WaitForFile(a, "mine alpha\n"));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

void tst_E2eUnsaved::journalThatCannotBeWrittenIsTold()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = program.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!main.isEmpty());
    // The document folder goes away under the program: no journal can be made there.
    const QString folder = AppPaths::DocumentFolder();
    // Renaming the folder away removes it from its path while the program runs.
    QVERIFY(QDir(folder).rename(folder, folder + QStringLiteral("-away")));
    // The first edit is the one that needs a journal in the missing folder.
    program.type(main, QStringLiteral("x"));
    const QString notice = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!notice.isEmpty(), "the failing journal was not told");
    program.key(notice, QStringLiteral("Return"));
    QVERIFY(program.waitForWindowGone(notice));

    // Back again, the journal starts by itself, with the text as it is shown, and is told no more.
    QVERIFY(QDir(folder).rename(folder + QStringLiteral("-away"), folder));
    // More than three seconds pass before the next key; the journal must then appear as exactly
    // one *.pyxj file.
    QTest::qWait(3200);
    program.type(main, QStringLiteral("y"));
    QVERIFY2(WaitUntil([&] { return filesIn(folder, QStringLiteral("*.pyxj")).size() == 1; }),
             "the journal did not start again");
    QTest::qWait(300);
    // Still one window: the failing journal was told once, not again.
    QCOMPARE(program.windows().size(), 1);
    // SIGKILL leaves the program no shutdown at all, so only the journal can bring the edits back.
    QCOMPARE(::kill(pid_t(program.pid()), SIGKILL), 0);
    QVERIFY(WaitUntil([&] { return !program.running(); }));

    DesktopProgram& next = launch();
    const QString offer = next.waitForWindow(QRegularExpression::escape(kTitle));
    QVERIFY2(!offer.isEmpty(), "no offer of the unsaved edits");
    next.key(offer, QStringLiteral("y"));
    QVERIFY(next.waitForWindowGone(offer));
    const QString shown = next.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!shown.isEmpty());
    next.key(shown, QStringLiteral("ctrl+s"));
    // "x", typed while the folder was missing, and "y", typed after, are both restored: the
    // restarted journal began from the text as shown.
    QVERIFY(WaitForFile(a, "xyalpha\n"));
    next.key(shown, QStringLiteral("ctrl+q"));
    QVERIFY2(next.waitForCleanExit(), "the program did not end cleanly");
}

void tst_E2eUnsaved::fileChangedByAnotherProgramIsOfferedAgain()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha\n");
    DesktopProgram& program = launch({a});
    const QString main = program.waitForWindow(captionOf(QStringLiteral("a.txt")));
    QVERIFY(!main.isEmpty());
    QTest::qWait(50);
    m_home->write(QStringLiteral("a.txt"), "theirs\n");
    const QString offer = program.waitForWindow(QRegularExpression::escape(kTitle), {main});
    QVERIFY2(!offer.isEmpty(), "the change of the file was not told");
    // Here the document is unedited and y takes their version.
    program.key(offer, QStringLiteral("y"));
    QVERIFY(program.waitForWindowGone(offer));
    // Their version is shown now: an edit and a save write it without a question.
    program.type(main, QStringLiteral("x"));
    program.key(main, QStringLiteral("ctrl+s"));
    // "x" goes in front of "theirs\n"; the save asks nothing and the window count below confirms
    // no box opened.
    QVERIFY(WaitForFile(a, "xtheirs\n"));
    QCOMPARE(program.windows().size(), 1);
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

// Creates the application object and runs every private slot in turn; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_E2eUnsaved)
#include "tst_e2e_unsaved.moc"
