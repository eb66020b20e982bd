/*
 * Tests URL detection in the editor: the AutoURL setting read at start-up, the mnuAutodetect
 * switch, and clicks on a detected address that hand it to the shell. ShellRecorder replaces the
 * shell handler for its lifetime, so every open request is recorded instead of launching anything.
 * Clicks aim at character positions in kDocument through pointOf. Link marks are updated only once
 * pending events run, so the tests process events after every change to the text before they
 * click.
 */
#include "RunningApp.h"

#include "editing/modHyperlink.h"
#include "editor/EditorPane.h"
#include "platform/Shell.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

namespace {

const QByteArray kDocument("Read  http://example.com/a?b=1  now,\r\nor www.example.org. Then stop.\r\n");
const QString kAddress = QStringLiteral("http://example.com/a?b=1");
const int kAddressStart = 6;

// Records what the program asks the shell to open.
class ShellRecorder
{
public:
    ShellRecorder()
    {
        Shell::SetHandler([this](const Shell::Request& request) {
            opened << request.target;
            return true;
        });
    }
    // Removes the handler again, so later requests do not reach a destroyed recorder.
    ~ShellRecorder() { Shell::SetHandler({}); }
    QStringList opened;
};

void startOn(RunningApp& app, const QByteArray& autoUrl, const QByteArray& document = kDocument)
{
    // A null value writes no settings file at all, which the "missing" row relies on.
    if (!autoUrl.isNull())
        app.settingsFile("[Settings]\r\nAutoURL=" + autoUrl + "\r\n");
    QVERIFY(app.start(app.folder.write(QStringLiteral("doc.txt"), document)));
    // Marks follow the view once pending events have run.
    QCoreApplication::processEvents();
}

QWidget* viewport(EditorPane& editor) { return editor.editorWidget()->viewport(); }

// The middle of the character at a position, in the editor's viewport.
QPoint pointOf(EditorPane& editor, int position)
{
    // 3 pixels right of the character's left edge and half a line down, so the point is inside
    // that character and not on a neighbour.
    return editor.PointFromChar(position) + QPoint(3, editor.LineHeightPixels() / 2);
}

void clickAt(EditorPane& editor, int position, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(viewport(editor), button, {}, pointOf(editor, position));
}

} // namespace

class tst_Hyperlinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autoUrlAtStartUp_data();
    void autoUrlAtStartUp();
    void clickOpensTheWholeAddress_data();
    void clickOpensTheWholeAddress();
    void onlyALeftClickOpens_data();
    void onlyALeftClickOpens();
    void switchingKeepsTextAndCaret();
    void linksFollowTheText();
    void handlerInstallAndRemove();
    void pointingHandOverALink();
};

void tst_Hyperlinks::autoUrlAtStartUp_data()
{
    QTest::addColumn<QByteArray>("autoUrl");
    QTest::addColumn<bool>("on");
    // Only "1" turns detection on; 2, text or a missing key all leave it off.
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("2 counts as off") << QByteArray("2") << false;
    QTest::newRow("not a number") << QByteArray("yes") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void tst_Hyperlinks::autoUrlAtStartUp()
{
    QFETCH(QByteArray, autoUrl);
    QFETCH(bool, on);
    ShellRecorder shell;
    RunningApp app;
    startOn(app, autoUrl);
    QCOMPARE(app.form().menuItem("mnuAutodetect")->isChecked(), on);
    // Position 10 lies inside the address, so a click there opens it only when detection is on.
    clickAt(*app.form().rtfMain, kAddressStart + 4);
    QCOMPARE(shell.opened, on ? QStringList(kAddress) : QStringList());
}

void tst_Hyperlinks::clickOpensTheWholeAddress_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("opened");
    QTest::newRow("first character") << kAddressStart << kAddress;
    QTest::newRow("last character") << kAddressStart + int(kAddress.size()) - 1 << kAddress;
    // The full stop after the address is not part of what gets opened.
    QTest::newRow("www, without the full stop") << 42 << "www.example.org";
    QTest::newRow("the blank after it") << kAddressStart + int(kAddress.size()) << QString();
    QTest::newRow("plain text") << 1 << QString();
}

void tst_Hyperlinks::clickOpensTheWholeAddress()
{
    QFETCH(int, position);
    QFETCH(QString, opened);
    ShellRecorder shell;
    RunningApp app;
    startOn(app, "1");
    clickAt(*app.form().rtfMain, position);
    QCOMPARE(shell.opened, opened.isEmpty() ? QStringList() : QStringList(opened));
}

void tst_Hyperlinks::onlyALeftClickOpens_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("opens");
    QTest::newRow("left click") << "left" << 1;
    // A press without a release opens nothing; a left click opens the address once.
    QTest::newRow("press alone") << "press" << 0;
    QTest::newRow("right click") << "right" << 0;
    QTest::newRow("drag that selects") << "drag" << 0;
}

void tst_Hyperlinks::onlyALeftClickOpens()
{
    QFETCH(QString, gesture);
    QFETCH(int, opens);
    ShellRecorder shell;
    RunningApp app;
    startOn(app, "1");
    EditorPane& editor = *app.form().rtfMain;
    const QPoint at = pointOf(editor, kAddressStart + 2);
    if (gesture == QLatin1String("left")) {
        QTest::mouseClick(viewport(editor), Qt::LeftButton, {}, at);
    } else if (gesture == QLatin1String("press")) {
        QTest::mousePress(viewport(editor), Qt::LeftButton, {}, at);
    } else if (gesture == QLatin1String("right")) {
        QTest::mouseClick(viewport(editor), Qt::RightButton, {}, at);
        // The right click brings up the Edit menu, which is closed so it does not block the rest
        // of the test.
        app.form().menu(QStringLiteral("mnuEdit"))->close();
    } else {
        // The drag presses on plain text, extends the selection and is released over the link; a
        // release that ends a selection must not open the address.
        QTest::mousePress(viewport(editor), Qt::LeftButton, {}, pointOf(editor, 1));
        editor.SetSelStart(1);
        editor.SetSelLength(kAddressStart + 1);
        QTest::mouseRelease(viewport(editor), Qt::LeftButton, {}, at);
    }
    QCOMPARE(int(shell.opened.size()), opens);
}

void tst_Hyperlinks::switchingKeepsTextAndCaret()
{
    ShellRecorder shell;
    RunningApp app;
    // Bytes that no conversion may touch: CR LF, a lone CR, invalid UTF-8, a NUL.
    const QByteArray document = kDocument + QByteArray("mixed\rends \xff\xc3 and\0nul", 21);
    startOn(app, "0", document);
    EditorPane& editor = *app.form().rtfMain;
    QAction* item = app.form().menuItem("mnuAutodetect");
    for (const bool on : {true, false}) {
        // The caret is moved off 0 before each switch; afterwards it must be at 0, with the text
        // and the unmodified state unchanged.
        editor.SetSelStart(20);
        item->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(item->isChecked(), on);
        QCOMPARE(app.setting("Settings", "AutoURL"), on ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(editor.TextBytes(), ShownText(document));
        QCOMPARE(editor.SelStart(), 0);
        QVERIFY(!editor.IsModified());
        // Switching leaves no .tmp files in the document's folder.
        QVERIFY(QDir(app.folder.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
        // Switched on from the menu in a run that started with it off, a link opens too.
        shell.opened.clear();
        clickAt(editor, kAddressStart + 2);
        QCOMPARE(shell.opened, on ? QStringList(kAddress) : QStringList());
    }
}

void tst_Hyperlinks::linksFollowTheText()
{
    ShellRecorder shell;
    RunningApp app;
    startOn(app, "1", "plain line\r\n");
    EditorPane& editor = *app.form().rtfMain;
    editor.SetSelStart(6);
    // Typed at 6, the address spans positions 6 to 28, so a click at 10 falls inside it.
    editor.SetSelText(QStringLiteral("https://typed.example/x "));
    QCoreApplication::processEvents();
    clickAt(editor, 10);
    QCOMPARE(shell.opened, QStringList(QStringLiteral("https://typed.example/x")));
    // Broken up by a blank, the rest is no address any more.
    editor.SetSelStart(13);
    // A blank at 13 splits the address after "https:/"; position 16 then lies in
    // "/typed.example/x", which is no address.
    editor.SetSelText(QStringLiteral(" "));
    QCoreApplication::processEvents();
    shell.opened.clear();
    clickAt(editor, 16);
    QVERIFY(shell.opened.isEmpty());
    // A document loaded later is marked as well.
    editor.SetTextBytes("next www.loaded.example\r\n");
    QCoreApplication::processEvents();
    clickAt(editor, 8);
    QCOMPARE(shell.opened, QStringList(QStringLiteral("www.loaded.example")));
}

void tst_Hyperlinks::handlerInstallAndRemove()
{
    ShellRecorder shell;
    RunningApp app;
    startOn(app, "0");
    frmMain& form = app.form();
    // No editor has had detection on in this run's window: nothing to install for.
    QVERIFY(!modHyperlink::InstallLinkHandler(form));
    QVERIFY(!modHyperlink::RemoveLinkHandler());
    QVERIFY(modHyperlink::EnableURLDetect(*form.rtfMain));
    QCoreApplication::processEvents();
    clickAt(*form.rtfMain, kAddressStart);
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(modHyperlink::InstallLinkHandler(form));
    // Installing a second time still returns true, and a click after that opens the address only
    // once.
    QVERIFY(modHyperlink::InstallLinkHandler(form));
    clickAt(*form.rtfMain, kAddressStart);
    QCOMPARE(shell.opened, QStringList(kAddress));
    QVERIFY(modHyperlink::RemoveLinkHandler());
    // After one successful removal a second one returns false, and clicks no longer open anything:
    // the list keeps its single entry.
    QVERIFY(!modHyperlink::RemoveLinkHandler());
    clickAt(*form.rtfMain, kAddressStart);
    QCOMPARE(shell.opened, QStringList(kAddress));
}

void tst_Hyperlinks::pointingHandOverALink()
{
    RunningApp app;
    startOn(app, "1");
    EditorPane& editor = *app.form().rtfMain;
    QTest::mouseMove(viewport(editor), pointOf(editor, kAddressStart + 4));
    // QTRY_COMPARE polls because the cursor shape changes only after the move event has been
    // handled.
    QTRY_COMPARE(viewport(editor)->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(viewport(editor), pointOf(editor, 1));
    QTRY_COMPARE(viewport(editor)->cursor().shape(), Qt::IBeamCursor);
}

QTEST_MAIN(tst_Hyperlinks)
#include "tst_hyperlinks.moc"
