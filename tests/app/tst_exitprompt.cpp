/*
 * Checks the two exit-question items in the Tools menu. Each test starts the app with a settings
 * file from promptSettings, in which a null value leaves the key out. It then fires aboutToShow
 * through openToolsMenu, because the captions, check marks and enabled states are refreshed only
 * at that point. The toggle tests trigger the items and read the stored keys back. They also check
 * that File > Exit then asks, or stays silent, to match the new setting.
 */
#include "PromptSettings.h"
#include "RunningApp.h"

#include <QAction>
#include <QMenu>
#include <QTest>

// The exit question's two options in the Tools menu: their captions, check marks and settings as
// the menu opens and as they are clicked.
class tst_ExitPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolsMenu_data();
    void toolsMenu();
    void promptOnExitToggle_data();
    void promptOnExitToggle();
    void promptIfChangedToggle_data();
    void promptIfChangedToggle();
};

namespace {
// Expected value for a key that must still be missing from the settings file.
const QString kAbsent = QStringLiteral("<absent>");
} // namespace

void tst_ExitPrompt::toolsMenu_data()
{
    QTest::addColumn<QByteArray>("onExit");
    QTest::addColumn<QByteArray>("oic");
    QTest::addColumn<bool>("recentFiles");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("ifChangedChecked");
    const QString on = QStringLiteral("... On Exit [ Enabled ]");
    const QString off = QStringLiteral("... On Exit [ Disabled ]");
    // With no keys the caption reads Disabled and the if-changed item is unchecked.
    QTest::newRow("no keys") << QByteArray() << QByteArray() << false << off << false;
    QTest::newRow("On_Exit 1, OIC 0, recent files")
        << QByteArray("1") << QByteArray("0") << true << on << false;
    QTest::newRow("On_Exit 1, OIC 1") << QByteArray("1") << QByteArray("1") << false << on << true;
    // OIC 1 has no effect while On_Exit is 0: the item is both disabled and unchecked.
    QTest::newRow("On_Exit 0, OIC 1") << QByteArray("0") << QByteArray("1") << true << off << false;
    // Only the exact value "1" counts as on; "2" shows Disabled.
    QTest::newRow("hand-edited On_Exit 2") << QByteArray("2") << QByteArray("1") << false << off << false;
}

void tst_ExitPrompt::toolsMenu()
{
    QFETCH(QByteArray, onExit);
    QFETCH(QByteArray, oic);
    QFETCH(bool, recentFiles);
    QFETCH(QString, caption);
    QFETCH(bool, ifChangedChecked);
    RunningApp app;
    QByteArray ini = promptSettings(onExit, oic);
    if (recentFiles)
        ini += "[RecentFile]\r\nRecentFile1=" + app.folder.write("r.txt", "r").toUtf8() + "\r\n";
    app.settingsFile(ini);
    QVERIFY(app.start());
    frmMain& form = app.form();
    QAction* onExitItem = form.menuItem("mnuPromptExit");
    QAction* ifChanged = form.menuItem("mnuPromptIfChanged");
    // The caption before the first aboutToShow differs from both refreshed captions.
    QCOMPARE(onExitItem->text(), QStringLiteral(".. On exit")); // until the menu first opens

    openToolsMenu(form);
    const bool enabled = caption.endsWith("[ Enabled ]");
    QCOMPARE(onExitItem->text(), caption);
    QCOMPARE(onExitItem->isChecked(), enabled);
    // The if-changed item is enabled exactly when the exit question is on.
    QCOMPARE(ifChanged->isEnabled(), enabled);
    QCOMPARE(ifChanged->isChecked(), ifChangedChecked);
    QCOMPARE(form.menuItem("mnuClearMRU")->isEnabled(), recentFiles);
    QVERIFY(app.messages.shown().isEmpty());
}

void tst_ExitPrompt::promptOnExitToggle_data()
{
    QTest::addColumn<QByteArray>("onExit");
    QTest::addColumn<QByteArray>("oic");
    QTest::addColumn<QString>("newOnExit");
    QTest::addColumn<QString>("newOic");
    QTest::newRow("no keys: on") << QByteArray() << QByteArray() << "1" << kAbsent;
    // Turning the question on leaves OIC as it was.
    QTest::newRow("0: on, OIC untouched") << QByteArray("0") << QByteArray("1") << "1"
                                          << "1";
    // Turning it off also writes OIC 0, and the hand-edited "2" counts as on, so it is turned off.
    QTest::newRow("1: off, OIC reset") << QByteArray("1") << QByteArray("1") << "0"
                                       << "0";
    QTest::newRow("hand-edited 2: off") << QByteArray("2") << QByteArray("1") << "0"
                                        << "0";
}

void tst_ExitPrompt::promptOnExitToggle()
{
    QFETCH(QByteArray, onExit);
    QFETCH(QByteArray, oic);
    QFETCH(QString, newOnExit);
    QFETCH(QString, newOic);
    RunningApp app;
    app.settingsFile(promptSettings(onExit, oic));
    QVERIFY(app.start());
    frmMain& form = app.form();
    openToolsMenu(form);

    form.menuItem("mnuPromptExit")->trigger();
    const bool on = newOnExit == "1";
    QCOMPARE(app.setting("Prompt", "On_Exit"), newOnExit);
    QCOMPARE(app.setting("Prompt", "OIC"), newOic);
    QCOMPARE(form.menuItem("mnuPromptExit")->isChecked(), on);
    QCOMPARE(form.menuItem("mnuPromptIfChanged")->isEnabled(), on);
    if (!on)
        QVERIFY(!form.menuItem("mnuPromptIfChanged")->isChecked());
    // The caption changes only when the menu opens again, so it is checked after a second
    // aboutToShow.
    openToolsMenu(form);
    QCOMPARE(form.menuItem("mnuPromptExit")->text(),
             on ? QStringLiteral("... On Exit [ Enabled ]") : QStringLiteral("... On Exit [ Disabled ]"));

    // The switch takes effect at once: File > Exit asks exactly when it is on.
    app.messages.clear();
    // The messages were cleared just before, so only the prompt from this Exit is counted.
    form.menuItem("mnuExit")->trigger();
    QCOMPARE(app.messages.prompts().size(), on ? 1 : 0);
}

void tst_ExitPrompt::promptIfChangedToggle_data()
{
    QTest::addColumn<QByteArray>("oic");
    QTest::addColumn<QString>("newOic");
    // An absent key or 0 becomes 1; 1 and any other value, such as 3, become 0.
    QTest::newRow("absent") << QByteArray() << "1";
    QTest::newRow("0") << QByteArray("0") << "1";
    QTest::newRow("1") << QByteArray("1") << "0";
    QTest::newRow("hand-edited 3") << QByteArray("3") << "0";
}

void tst_ExitPrompt::promptIfChangedToggle()
{
    QFETCH(QByteArray, oic);
    QFETCH(QString, newOic);
    RunningApp app;
    // On_Exit is 1 so that the if-changed item is enabled and can be triggered.
    app.settingsFile(promptSettings("1", oic));
    QVERIFY(app.start());
    openToolsMenu(app.form());
    app.form().menuItem("mnuPromptIfChanged")->trigger();
    QCOMPARE(app.setting("Prompt", "OIC"), newOic);
    QCOMPARE(app.form().menuItem("mnuPromptIfChanged")->isChecked(), newOic == "1");
    // Toggling OIC never touches On_Exit.
    QCOMPARE(app.setting("Prompt", "On_Exit"), QStringLiteral("1"));
}

// QTEST_MAIN creates a full application, because these tests need real windows and menus.
QTEST_MAIN(tst_ExitPrompt)
#include "tst_exitprompt.moc"
