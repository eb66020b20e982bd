// Mouse events travel through the window system, as the person's mouse does, so a move over a
// label reaches the widget under the pointer.
#define QTEST_QPA_MOUSE_HANDLING

#include "RunningApp.h"

#include "help/ClickLabel.h"
#include "help/frmAbout.h"
#include "help/frmDeclaration.h"
#include "help/modHelp.h"
#include "help/WebLinks.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

// The Help menu on the real main window, with the desktop recorded: the help document and the
// question when it is missing, the web pages, and the About and Credits dialogs.
class tst_Help : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installs a Shell handler that records the target of each OpenUrl request in m_opened and
    // reports success for every request, whatever its kind, so each test can compare which pages
    // or files were asked for.
    void init();
    void cleanup();
    void helpDocumentShipsBesideTheProgram();
    void contents_data();
    void contents();
    void homepageCaptionFollowsTheTitle();
    void webPages_data();
    void webPages();
    void newVersion_data();
    void newVersion();
    void versionText_data();
    void versionText();
    void aboutShowsTheProgram();
    void aboutHoverIsNotUndoneByTheDialogBehind();
    void creditsHoverAndClose();
    void closingFromTheKeyboard_data();
    void closingFromTheKeyboard();
    void dialogsFromTheMenu_data();
    void dialogsFromTheMenu();

private:
    // Targets of OpenUrl requests made during the current test, in order; filled by the handler
    // set in init and emptied in cleanup.
    QStringList m_opened;
};

namespace {
// Page path that, appended to WebLinks::Host(), names the support page; the contents, webPages and
// newVersion tests all expect it.
const QString kSupport = QStringLiteral("/?mode=Products&p=pyxnotes");

// A point of the dialog's own background, where no child widget lies.
QPoint background(QWidget& dialog)
{
    // Samples every other pixel from (1, 1), row by row, and returns the first one with no child
    // widget; if every sampled point is covered it returns a null QPoint, which is (0, 0).
    for (int y = 1; y < dialog.height(); y += 2)
        for (int x = 1; x < dialog.width(); x += 2)
            if (!dialog.childAt(x, y))
                return QPoint(x, y);
    return QPoint();
}

// The Window role of the palette, which the hover tests expect to turn white while the pointer is
// over a close label.
QColor backColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}
} // namespace

void tst_Help::init()
{
    Shell::SetHandler([this](const Shell::Request& request) {
        if (request.kind == Shell::Request::OpenUrl)
            m_opened << request.target;
        return true;
    });
}

void tst_Help::cleanup()
{
    // An empty handler removes the recorder, and clearing m_opened means the next test starts with
    // nothing recorded.
    Shell::SetHandler({});
    m_opened.clear();
}

void tst_Help::helpDocumentShipsBesideTheProgram()
{
    // The test programs are built one folder below the program and its help document.
    const QFileInfo help(QCoreApplication::applicationDirPath() + QStringLiteral("/../help.html"));
    // The file must exist and hold at least one byte; on failure the message shows the absolute
    // path that was looked for.
    QVERIFY2(help.isFile() && help.size() > 0, qPrintable(help.absoluteFilePath()));
}

void tst_Help::contents_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<short>("answer");
    // answer only matters in the rows without a help document, where the menu item asks a question
    // first.
    QTest::addColumn<QString>("opened"); // "help", "support" or nothing
    QTest::newRow("present") << true << short(modMain::vbNo) << "help";
    QTest::newRow("absent, No") << false << short(modMain::vbNo) << QString();
    QTest::newRow("absent, Yes") << false << short(modMain::vbYes) << "support";
}

void tst_Help::contents()
{
    QFETCH(bool, present);
    QFETCH(short, answer);
    QFETCH(QString, opened);
    RunningApp app;
    const QString help = app.folder.file("help.html");
    // The path is computed in every row, so the "help" row can expect it, but the file is written
    // only when present is true.
    if (present)
        app.folder.write("help.html", "<html><body>Help</body></html>");
    QVERIFY(app.start());
    app.messages.answer(answer);

    app.form().menuItem("mnuContents")->trigger();
    QStringList expected;
    if (opened == "help")
        expected << help;
    else if (opened == "support")
        expected << WebLinks::Host() + kSupport;
    // Exactly one target is expected: the help document, the support page after Yes, or none after
    // No.
    QCOMPARE(m_opened, expected);
    if (present) {
        QVERIFY(app.messages.shown().isEmpty());
        return;
    }
    // Without the document, one question is asked with style 68 under the program's title, and the
    // same text goes to the error log.
    QCOMPARE(app.messages.prompts(),
             QStringList("Help files not present\r\n\r\nWould you like to visit the homepage instead?"));
    QCOMPARE(app.messages.shown().first().style, 68);
    QCOMPARE(app.messages.shown().first().title, QStringLiteral("Pyx Dudor"));
    QVERIFY(
        QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath())).contains("Help files not present"));
}

// The Homepage caption is rebuilt from the title both through the menu's aboutToShow signal and
// through a direct call to HelpMenuOpening.
void tst_Help::homepageCaptionFollowsTheTitle()
{
    RunningApp app;
    QVERIFY(app.start());
    QAction* homepage = app.form().menuItem("mnuHomepage");
    homepage->setText(QStringLiteral("&Homepage"));
    Q_EMIT app.form().menu("mnuHelp")->aboutToShow();
    QCOMPARE(homepage->text(), QStringLiteral("Pyx Dudor Homepage"));
    // Starting from empty text shows the direct call builds the caption anew rather than keeping
    // what the signal set.
    homepage->setText(QString());
    modHelp::HelpMenuOpening(app.form().menus());
    QCOMPARE(homepage->text(), QStringLiteral("Pyx Dudor Homepage"));
}

void tst_Help::webPages_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("page");
    QTest::newRow("Homepage") << QByteArray("mnuHomepage") << kSupport;
    QTest::newRow("Feedback / Report Bug") << QByteArray("mnuFeedback") << "/?mode=Contact";
}

void tst_Help::webPages()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, page);
    RunningApp app;
    QVERIFY(app.start());
    app.form().menuItem(QString::fromLatin1(item))->trigger();
    QCOMPARE(m_opened, QStringList(WebLinks::Host() + page));
    // The host must use HTTPS, so every page built from it does too.
    QVERIFY(WebLinks::Host().startsWith("https://"));
    QVERIFY(app.messages.shown().isEmpty());
}

void tst_Help::newVersion_data()
{
    QTest::addColumn<short>("answer");
    QTest::newRow("No") << short(modMain::vbNo);
    QTest::newRow("Yes") << short(modMain::vbYes);
}

void tst_Help::newVersion()
{
    QFETCH(short, answer);
    RunningApp app;
    QVERIFY(app.start());
    app.messages.answer(answer);
    app.form().menuItem("mnuNewVersion")->trigger();
    QCOMPARE(app.messages.prompts(),
             QStringList("This feature will now take you to the Pyx Dudor\r\ndownload page, are "
                         "you sure you want to continue?"));
    QCOMPARE(app.messages.shown().first().style, 36);
    QCOMPARE(app.messages.shown().first().title, QStringLiteral("Internet Connection Required"));
    // Yes opens the support page; No opens nothing at all.
    QCOMPARE(m_opened, answer == modMain::vbYes ? QStringList(WebLinks::Host() + kSupport) : QStringList());
}

void tst_Help::versionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros go") << "1.01.0008"
                                      << "1.1 Build 8";
    QTest::newRow("this build's form") << "0.1.0"
                                       << "0.1 Build 0";
    QTest::newRow("two digits") << "2.10.12"
                                << "2.10 Build 12";
}

// Per the rows, the second and third parts lose leading zeros and the third becomes the build:
// "1.01.0008" gives "1.1 Build 8", "2.10.12" gives "2.10 Build 12".
void tst_Help::versionText()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(frmAbout::VersionText(version), text);
}

void tst_Help::aboutShowsTheProgram()
{
    TempAppFolder folder;
    // Set before the dialog is built, so lblVer is expected to show "1.1 Build 8".
    QCoreApplication::setApplicationVersion(QStringLiteral("1.01.0008"));
    frmAbout about(nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.font().family(), QStringLiteral("Verdana"));
    QCOMPARE(about.lblTitle->text(), QStringLiteral("Pyx Dudor"));
    QCOMPARE(about.lblTitle->font().pointSize(), 12);
    QCOMPARE(about.lblVer->text(), QStringLiteral("1.1 Build 8"));
    QVERIFY(!about.lblAuth->text().isEmpty());
    QCOMPARE(about.lblHome->text(), WebLinks::HomePage());
    QCOMPARE(about.lblClose->toolTip(), QStringLiteral("Close this dialog"));
    // Centred on the screen, give or take the window frame and a pixel of rounding.
    const QPoint offset =
        about.frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    // Tolerance is half of what the frame adds to the width, plus a pixel: a frame 20 px wider
    // than the client allows an offset of up to 11 px.
    QVERIFY(qAbs(offset.x()) <= (about.frameGeometry().width() - about.width()) / 2 + 1);
    QVERIFY(qAbs(offset.y()) <= (about.frameGeometry().height() - about.height()) / 2 + 1);
}

void tst_Help::aboutHoverIsNotUndoneByTheDialogBehind()
{
    TempAppFolder folder;
    frmAbout about(nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QColor plain = backColour(&about);
    // The plain background must differ from white, or the hover checks below could not tell a
    // change.
    QVERIFY(plain != QColor(Qt::white));

    QTest::mouseMove(about.lblClose);
    QTRY_COMPARE(backColour(about.lblClose), QColor(Qt::white));
    QTest::mouseMove(about.lblCopyright);
    QTRY_VERIFY(about.lblCopyright->font().underline());
    QTest::mouseMove(&about, background(about));
    QTRY_COMPARE(backColour(about.lblClose), plain);
    QVERIFY(!about.lblCopyright->font().underline());

    QTest::mouseClick(about.lblCopyright, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList(WebLinks::HomePage()));
    QVERIFY(about.isVisible());
    QTest::mouseClick(about.lblClose, Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

void tst_Help::creditsHoverAndClose()
{
    TempAppFolder folder;
    frmDeclaration credits(nullptr);
    credits.show();
    QVERIFY(QTest::qWaitForWindowExposed(&credits));
    QCOMPARE(credits.windowTitle(), QStringLiteral("Credits"));
    QVERIFY(!credits.txtInfo->toPlainText().isEmpty());
    QVERIFY(credits.txtInfo->isReadOnly());
    QCOMPARE(credits.lblClose->text(), QStringLiteral("Close"));
    const QColor plain = backColour(&credits);

    // Hovering the Credits close label colours shClose, a different widget from the one under the
    // pointer.
    QTest::mouseMove(credits.lblClose);
    QTRY_COMPARE(backColour(credits.shClose), QColor(Qt::white));
    QTest::mouseMove(&credits, background(credits));
    QTRY_COMPARE(backColour(credits.shClose), plain);

    QTest::mouseClick(credits.lblClose, Qt::LeftButton);
    QVERIFY(!credits.isVisible());
}

void tst_Help::closingFromTheKeyboard_data()
{
    QTest::addColumn<bool>("about"); // else Credits
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("About, Alt+C") << true << int(Qt::Key_C) << int(Qt::AltModifier);
    QTest::newRow("About, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("About, Space") << true << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("About, Esc") << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Credits, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Credits, Esc") << false << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void tst_Help::closingFromTheKeyboard()
{
    QFETCH(bool, about);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TempAppFolder folder;
    // Owns whichever dialog the row builds, so it is destroyed when the test ends, pass or fail.
    std::unique_ptr<QDialog> dialog;
    ClickLabel* close = nullptr;
    if (about) {
        auto* form = new frmAbout(nullptr);
        close = form->lblClose;
        dialog.reset(form);
        // The access key is underlined, not shown as an ampersand.
        QCOMPARE(close->shownText(), QStringLiteral("Close"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
    } else {
        auto* form = new frmDeclaration(nullptr);
        close = form->lblClose;
        dialog.reset(form);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Focus must start on the close label, since the key is sent to the focused widget.
    QCOMPARE(QApplication::focusWidget(), close);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!dialog->isVisible());
    // Closing from the keyboard must not open any page.
    QVERIFY(m_opened.isEmpty());
}

void tst_Help::dialogsFromTheMenu_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << QByteArray("mnuAbout") << "frmAbout";
    QTest::newRow("Credits") << QByteArray("mnuDeclaration") << "frmDeclaration";
}

void tst_Help::dialogsFromTheMenu()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, dialog);
    RunningApp app;
    QVERIFY(app.start());
    QString shown;
    bool ownedByForm = false;
    // A zero-delay timer fires once the event loop runs, here inside the modal dialog's own loop
    // started by trigger; it records the dialog's name and parent, then closes it so trigger
    // returns. With no modal dialog it records nothing, and the comparison below fails.
    QTimer::singleShot(0, &app.form(), [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown = modal->objectName();
        ownedByForm = modal->parentWidget() == &app.form();
        modal->close();
    });
    app.form().menuItem(QString::fromLatin1(item))->trigger();
    QCOMPARE(shown, dialog);
    QVERIFY(ownedByForm);
    // Closing it must leave no modal dialog active behind.
    QVERIFY(!QApplication::activeModalWidget());
}

// QTEST_QPA_MOUSE_HANDLING, defined at the top, makes the mouse calls in these tests pass through
// the window system.
QTEST_MAIN(tst_Help)
#include "tst_help.moc"
