/*
 * Drives the built program through real key presses on an X display and checks what reaches the
 * screen, the files on disk and the stored settings. The test bed starts the desktop once, then
 * beginTest and endTest wrap each test function. Each test writes its documents into m_home,
 * launches the program on one of them and waits for the main window by its caption. It then sends
 * keys to that window or to a dialog found by title, and ends with Ctrl+Q and a wait for a clean
 * exit. The helpers below build the exact captions and title patterns that these waits match
 * against.
 */
#include "DesktopTestBed.h"
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QTest>

#include <memory>

using namespace e2e;

namespace {

// Reads a stored value through the program's own settings module, under its application title. An
// absent key gives an empty string, so a comparison with "7" simply fails until the program has
// written the value.
QString setting(const QString& section, const QString& key)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), section, key, QString());
}

// The full caption expected after a caret move, matched exactly by waitForCaption. For example,
// ("a.txt", 3, 9, 2) gives "Pyx Dudor [ a.txt ] Lines: 3 | Col: 9 | Current Line: 2".
QString caption(const QString& fileName, int lines, int column, int line)
{
    return QStringLiteral("Pyx Dudor [ %1 ] Lines: %2 | Col: %3 | Current Line: %4")
        .arg(fileName)
        .arg(lines)
        .arg(column)
        .arg(line);
}

// A pattern for the main window of a file whatever its counts. The name is escaped so that the dot
// in "a.txt" matches only a dot, and the trailing ".*" accepts any line, column and current-line
// values.
QString captionOf(const QString& fileName)
{
    return QStringLiteral("Pyx Dudor \\[ ") + QRegularExpression::escape(fileName) +
           QStringLiteral(" \\] .*");
}

} // namespace

// The program driven by the keyboard alone, with real key presses on a real X display: the dialogs
// (Find and Replace, Set Font, the auto-save interval, About), the caption as the caret moves, and
// the open-files tree.
class tst_E2eKeyboard : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void findAndReplaceWithKeysAlone();
    void captionFollowsTheCaretKeys();
    void treeSwitchesOnEnterAndSpace();
    void setFontWithKeys();
    void intervalDialogWithKeys();
    void aboutClosesOnAltC();

private:
    // Starts on a document and waits for its main window.
    QString startOn(const QString& path, const QString& fileName);
    // Waits for a window of this exact title other than the main window and presses keys in it.
    QString windowTitled(const QString& title, const QString& mainWindow);
    // Waits for a message box with this title and presses Return (its OK).
    bool acknowledge(const QString& title, const QString& mainWindow);

};

void tst_E2eKeyboard::initTestCase()
{
    PYX_START_DESKTOP();
}

void tst_E2eKeyboard::init()
{
    beginTest();
}

void tst_E2eKeyboard::cleanup()
{
    endTest();
}

// Gives an empty string when no window with that caption appears, which each caller checks with
// QVERIFY before sending keys.
QString tst_E2eKeyboard::startOn(const QString& path, const QString& fileName)
{
    launch({path});
    return m_program->waitForWindow(captionOf(fileName));
}

// Only waits and sends nothing. The title is escaped so it matches literally. Passing the main
// window as excluded keeps a box titled just "Pyx Dudor" from resolving to the main window, whose
// caption begins the same way.
QString tst_E2eKeyboard::windowTitled(const QString& title, const QString& mainWindow)
{
    return m_program->waitForWindow(QRegularExpression::escape(title), {mainWindow});
}

// Fails early when the box never shows up, and otherwise reports whether Return actually closed
// it, so a box that stays open also fails the caller's check.
bool tst_E2eKeyboard::acknowledge(const QString& title, const QString& mainWindow)
{
    const QString box = windowTitled(title, mainWindow);
    if (box.isEmpty())
        return false;
    m_program->key(box, QStringLiteral("Return"));
    return m_program->waitForWindowGone(box);
}

void tst_E2eKeyboard::findAndReplaceWithKeysAlone()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "alpha beta Alpha\n");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;

    // F3 is expected to open the Find and Replace dialog straight from the editor.
    program.key(main, QStringLiteral("F3"));
    const QString dialog = windowTitled(QStringLiteral("Find and Replace"), main);
    QVERIFY2(!dialog.isEmpty(), "F3 showed no Find and Replace dialog");

    // Enter searches: a text that is not there is reported.
    program.type(dialog, QStringLiteral("zeta"));
    // "zeta" is not in the text, so Return must run a search that ends in the not-found box.
    program.key(dialog, QStringLiteral("Return"));
    QVERIFY2(acknowledge(QStringLiteral("Search text not found"), main), "Enter did not search");

    // The search text, Tab, the replacement, Enter: found. Then Tab through the check boxes, Find,
    // Find Next and Replace to Replace All, and Space.
    program.key(dialog, QStringLiteral("ctrl+a"));
    program.type(dialog, QStringLiteral("alpha"));
    program.key(dialog, QStringLiteral("Tab"));
    program.type(dialog, QStringLiteral("omega"));
    program.key(dialog, QStringLiteral("Return"));
    program.key(dialog, QStringLiteral("Tab Tab Tab Tab Tab Tab space"));
    QVERIFY2(acknowledge(QStringLiteral("Done"), main), "Space on Replace All replaced nothing");
    // The file on disk is still the original, because the replacements change only the open
    // document until it is saved.
    QCOMPARE(ReadFile(a), QByteArray("alpha beta Alpha\n"));

    // The access key of Undo puts the text back; Replace All's replaces again.
    program.key(dialog, QStringLiteral("alt+u"));
    // Undo reports in a box titled with the program's name, which is acknowledged like the others.
    QVERIFY2(acknowledge(QStringLiteral("Pyx Dudor"), main), "Alt+U restored nothing");
    program.key(dialog, QStringLiteral("alt+f alt+a"));
    QVERIFY2(acknowledge(QStringLiteral("Done"), main), "Alt+A replaced nothing");

    // Esc closes the dialog; the replaced text is the document's.
    program.key(dialog, QStringLiteral("Escape"));
    QVERIFY2(program.waitForWindowGone(dialog), "Esc left the dialog open");
    program.key(main, QStringLiteral("ctrl+s"));
    // Both "alpha" and "Alpha" have become "omega", so the replacement here matches regardless of
    // case.
    QVERIFY(WaitForFile(a, "omega beta omega\n"));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eKeyboard::captionFollowsTheCaretKeys()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "one\ntwo three\nfour");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;
    QVERIFY(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 0, 1)));
    program.key(main, QStringLiteral("Down"));
    QVERIFY2(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 0, 2)),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("End"));
    // End on "two three" puts the caret after its 9 characters.
    QVERIFY2(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 9, 2)),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("ctrl+End"));
    QVERIFY2(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 4, 3)),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("Prior Home"));
    QVERIFY2(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 0, 1)),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("Right Right"));
    QVERIFY2(program.waitForCaption(main, caption(QStringLiteral("a.txt"), 3, 2, 1)),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eKeyboard::treeSwitchesOnEnterAndSpace()
{
    const QString a = m_home->write(QStringLiteral("docs/a.txt"), "alpha\n");
    const QString b = m_home->write(QStringLiteral("docs/b.txt"), "bravo\n");
    // A settings file with CRLF line ends in the home folder turns on the tree before the program
    // starts.
    m_home->write(QStringLiteral("Pyx_Dudor.ini"), "[Settings]\r\nShowTree=1\r\n");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;

    // b.txt through Ctrl+O, without saving a.txt first.
    program.key(main, QStringLiteral("ctrl+o"));
    const QString question = windowTitled(QStringLiteral("Pyx Dudor"), main);
    QVERIFY(!question.isEmpty());
    // Answers the question that Ctrl+O raises with "n", and the Open File dialog follows.
    program.key(question, QStringLiteral("n"));
    const QString open = windowTitled(QStringLiteral("Open File"), main);
    QVERIFY(!open.isEmpty());
    // The full path is typed into the dialog, not a name relative to its folder.
    program.type(open, b);
    program.key(open, QStringLiteral("Return"));
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("b.txt"))));

    // A click on the tree below its nodes gives it the keyboard and selects nothing new.
    const QRect window = program.geometry(main);
    // Clicks 40 pixels in from the left and 40 up from the bottom of the window, a point expected
    // to lie in the tree below its two nodes.
    program.click(main, 40, window.height() - 40);
    QTest::qWait(300);
    QVERIFY2(program.waitForCaptionMatching(main, captionOf(QStringLiteral("b.txt"))),
             qPrintable(program.caption(main)));
    // Up selects a.txt and only selects it; Return switches to it.
    program.key(main, QStringLiteral("Up"));
    QTest::qWait(300);
    // The caption still names b.txt, which shows that Up moved only the selection.
    QVERIFY(program.waitForCaptionMatching(main, captionOf(QStringLiteral("b.txt"))));
    program.key(main, QStringLiteral("Return"));
    QVERIFY2(program.waitForCaptionMatching(main, captionOf(QStringLiteral("a.txt"))),
             qPrintable(program.caption(main)));
    // Down and Space: back to b.txt.
    program.key(main, QStringLiteral("Down space"));
    QVERIFY2(program.waitForCaptionMatching(main, captionOf(QStringLiteral("b.txt"))),
             qPrintable(program.caption(main)));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eKeyboard::setFontWithKeys()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "text\n");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;

    // Edit > Set Font; Return is OK: the restart notice follows, not a colour picker.
    program.key(main, QStringLiteral("alt+e"));
    program.key(main, QStringLiteral("s"));
    const QString font = windowTitled(QStringLiteral("Font"), main);
    QVERIFY2(!font.isEmpty(), "no Font dialog");
    program.key(font, QStringLiteral("Return"));
    QVERIFY2(program.waitForWindowGone(font), "Return did not close the Font dialog");
    QVERIFY2(acknowledge(QStringLiteral("Pyx Dudor"), main), "no restart notice after OK");

    // Esc cancels: no notice.
    program.key(main, QStringLiteral("alt+e"));
    program.key(main, QStringLiteral("s"));
    const QString again = windowTitled(QStringLiteral("Font"), main);
    QVERIFY(!again.isEmpty());
    program.key(again, QStringLiteral("Escape"));
    QVERIFY2(program.waitForWindowGone(again), "Esc did not close the Font dialog");
    QTest::qWait(300);
    // Only the main window is left, so cancelling showed no restart notice.
    QCOMPARE(program.windows().keys(), QStringList{main});
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eKeyboard::intervalDialogWithKeys()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "text\n");
    // Turns autosave on with 5 minutes, so the interval dialog opens on a value that the typed
    // digits must replace.
    m_home->write(QStringLiteral("Pyx_Dudor.ini"), "[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=5\r\n");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;
    const QString title = QStringLiteral("Autosave Interval");

    // Return applies.
    program.key(main, QStringLiteral("ctrl+F2"));
    QString dialog = windowTitled(title, main);
    QVERIFY(!dialog.isEmpty());
    // Selects the current value so that "7" takes its place instead of being appended to it.
    program.key(dialog, QStringLiteral("ctrl+a"));
    program.type(dialog, QStringLiteral("7"));
    program.key(dialog, QStringLiteral("Return"));
    QVERIFY(program.waitForWindowGone(dialog));
    // Polled, because the program writes the setting on its own schedule after the dialog closes.
    QVERIFY(WaitUntil([] {
        return setting(QStringLiteral("Settings"), QStringLiteral("AutoSaveMins")) == QLatin1String("7");
    }));

    // Esc cancels.
    program.key(main, QStringLiteral("ctrl+F2"));
    dialog = windowTitled(title, main);
    QVERIFY(!dialog.isEmpty());
    program.key(dialog, QStringLiteral("ctrl+a"));
    program.type(dialog, QStringLiteral("9"));
    program.key(dialog, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(dialog));
    // Checked once rather than polled: after Esc the value must stay the 7 applied before.
    QCOMPARE(setting(QStringLiteral("Settings"), QStringLiteral("AutoSaveMins")), QStringLiteral("7"));

    // Tab reaches Apply, Space runs it.
    program.key(main, QStringLiteral("ctrl+F2"));
    dialog = windowTitled(title, main);
    QVERIFY(!dialog.isEmpty());
    program.key(dialog, QStringLiteral("ctrl+a"));
    program.type(dialog, QStringLiteral("9"));
    // A single Tab from the value field reaches Apply.
    program.key(dialog, QStringLiteral("Tab space"));
    QVERIFY(program.waitForWindowGone(dialog));
    QVERIFY(WaitUntil([] {
        return setting(QStringLiteral("Settings"), QStringLiteral("AutoSaveMins")) == QLatin1String("9");
    }));
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

void tst_E2eKeyboard::aboutClosesOnAltC()
{
    const QString a = m_home->write(QStringLiteral("a.txt"), "text\n");
    const QString main = startOn(a, QStringLiteral("a.txt"));
    QVERIFY(!main.isEmpty());
    DesktopProgram& program = *m_program;
    program.key(main, QStringLiteral("alt+h"));
    program.key(main, QStringLiteral("a"));
    const QString about = windowTitled(QStringLiteral("About"), main);
    QVERIFY2(!about.isEmpty(), "no About dialog");
    // Alt+C is expected to be the access key of About's close button.
    program.key(about, QStringLiteral("alt+c"));
    QVERIFY2(program.waitForWindowGone(about), "Alt+C did not close About");
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY(program.waitForCleanExit());
}

// QTEST_MAIN supplies main, which runs the private slots in the order they are declared, with init
// and cleanup around each test.
QTEST_MAIN(tst_E2eKeyboard)
#include "tst_e2e_keyboard.moc"
