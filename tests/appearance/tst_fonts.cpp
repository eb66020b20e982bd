/*
 * Tests the editor's fonts: the base font read from the [Fonts] settings, the Set Font menu
 * command that formats all the text through the common font dialog, saving the chosen font and
 * restarting on it, and the program's FontDialog shown as a real window. Menu tests install
 * FontAnswers, which replaces the chooser with a function that records each starting choice and
 * returns a preset answer, so no window appears. Real-dialog tests instead queue a zero-delay
 * timer before calling FontDialog::Choose; the timer runs while the dialog is modal and presses
 * keys, accepts or rejects it. startOn and fontAt are shorthands for starting on a document and
 * reading the format at a range.
 */
#include "RunningApp.h"

#include "appearance/EditorFonts.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "ui/CommonDialog.h"
#include "ui/FontDialog.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QTest>
#include <QTimer>

namespace {

// Text of the one message Set Font shows: the line-number gutter keeps its font until a restart.
const QString kNotice = QStringLiteral("Line number column font changes will take effect when you re-start Pyx Dudor");

// Answers the font dialog: records what it opened with, then picks `choice` (OK) or cancels.
class FontAnswers
{
public:
    FontAnswers()
    {
        // The chooser gets the dialog's starting choice by reference: it is recorded, then
        // overwritten with choice and true returned for OK, or left unchanged with false for
        // Cancel.
        CommonDialog::SetFontChooser([this](CommonDialog::FontChoice& shown) {
            opened << shown;
            if (!ok)
                return false;
            shown = choice;
            return true;
        });
    }
    // Clearing the chooser in the destructor keeps a function that captured this from outliving
    // the object into later tests.
    ~FontAnswers() { CommonDialog::SetFontChooser({}); }

    CommonDialog::FontChoice choice;
    // Setting ok to false makes the chooser cancel; a test may flip it between two triggers.
    bool ok = true;
    // Grows by one entry per call, in call order.
    QList<CommonDialog::FontChoice> opened;
};

// A fixed choice that differs from the default base font in family, size and weight, so any field
// Set Font fails to apply shows up.
CommonDialog::FontChoice courierBold()
{
    CommonDialog::FontChoice c;
    c.name = QStringLiteral("Courier New");
    c.size = 10;
    c.bold = true;
    c.colour = QColor(0xC0, 0x10, 0x20);
    return c;
}

// An empty settings text writes no settings file, so the program starts on its defaults. A failing
// QVERIFY here returns only from this helper, and the calling test goes on.
void startOn(RunningApp& app, const QByteArray& settings, const QByteArray& document)
{
    if (!settings.isEmpty())
        app.settingsFile(settings);
    QVERIFY(app.start(app.folder.write(QStringLiteral("doc.txt"), document)));
}

// Moves the selection to the given range and reads its font; with length 0 it reads the format at
// the caret, as typing there would take it.
QFont fontAt(EditorPane& editor, int start, int length)
{
    editor.SetSelStart(start);
    editor.SetSelLength(length);
    return editor.SelFont();
}

} // namespace

class tst_Fonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseFontFromSettings_data();
    void baseFontFromSettings();
    void setFontFormatsAllTheText_data();
    void setFontFormatsAllTheText();
    void cancelChangesNothing();
    void dialogOpensOnTheCurrentFont();
    void realDialogOpensOnAFamilyThatIsDrawn();
    void realDialogFromTheKeyboard_data();
    void realDialogFromTheKeyboard();
    void savedFontIsTheBaseFontAfterARestart_data();
    void savedFontIsTheBaseFontAfterARestart();
    void realDialogGivesBackWhatItShows_data();
    void realDialogGivesBackWhatItShows();
    void escapeInTheChooserCancelsTheDialog();
};

void tst_Fonts::baseFontFromSettings_data()
{
    QTest::addColumn<QByteArray>("fonts");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("flags"); // bold, italic, struck through, underlined
    QTest::newRow("no Fonts section") << QByteArray() << "Verdana" << 12.0 << "0000";
    QTest::newRow("all given") << QByteArray("FBold=True\r\nFItalic=True\r\nFStrikeThru=True\r\nFUnderline=True\r\n"
                                             "FName=Courier New\r\nFSize=9.75\r\n")
                               << "Courier New" << 9.75 << "1111";
    // Only the exact text False turns a flag off: lower-case false, 0 and an empty value all turn
    // it on, giving 1101.
    QTest::newRow("only False is off") << QByteArray("FBold=false\r\nFItalic=0\r\nFStrikeThru=False\r\nFUnderline=\r\n")
                                       << "Verdana" << 12.0 << "1101";
    // Empty or non-numeric name and size fall back to the default family at 12 points, with no
    // flag turned on.
    QTest::newRow("empty name and size") << QByteArray("FName=\r\nFSize=\r\n") << "Verdana" << 12.0 << "0000";
    QTest::newRow("size that is no number") << QByteArray("FSize=big\r\n") << "Verdana" << 12.0 << "0000";
}

void tst_Fonts::baseFontFromSettings()
{
    QFETCH(QByteArray, fonts);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(QString, flags);
    RunningApp app;
    // The settings file is written only when the row has a [Fonts] section.
    startOn(app, fonts.isEmpty() ? QByteArray() : "[Fonts]\r\n" + fonts, "text");
    const QFont font = app.form().rtfMain->Font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), size);
    // QString::number of a bool gives 0 or 1, building the same four-digit form as the rows.
    const QString actual = QString::number(font.bold()) + QString::number(font.italic()) +
                           QString::number(font.strikeOut()) + QString::number(font.underline());
    QCOMPARE(actual, flags);
    // Text loaded and typed later is shown in it.
    QCOMPARE(fontAt(*app.form().rtfMain, 2, 0).strikeOut(), flags.at(2) == QLatin1Char('1'));
}

// Set Font must leave the gutter's visibility as it was, so both states are tried.
void tst_Fonts::setFontFormatsAllTheText_data()
{
    QTest::addColumn<QByteArray>("showLines");
    QTest::newRow("gutter shown") << QByteArray("1");
    QTest::newRow("gutter hidden") << QByteArray("0");
}

void tst_Fonts::setFontFormatsAllTheText()
{
    QFETCH(QByteArray, showLines);
    FontAnswers answers;
    answers.choice = courierBold();
    answers.choice.strikethru = true;
    RunningApp app;
    // Three lines with CRLF ends, with escaped non-ASCII bytes in the middle line.
    startOn(app, "[Settings]\r\nShowLines=" + showLines + "\r\n", "first line\r\nsecond \xc3\xa9 line\r\nlast");
    EditorPane& editor = *app.form().rtfMain;
    const QFont base = editor.Font();
    const bool gutterVisible = app.form().picLines->isVisible();
    // The caret starts mid-text, so finding the selection at 0 with length 0 afterwards proves Set
    // Font moved it.
    editor.SetSelStart(5);
    app.form().menuItem("mnuSetFont")->trigger();

    QCOMPARE(answers.opened.size(), 1);
    // The dialog opens with flags 259, the value the real-dialog tests also pass.
    QCOMPARE(answers.opened.first().flags, 259);
    QCOMPARE(editor.SelStart(), 0);
    QCOMPARE(editor.SelLength(), 0);
    // One message with the program's title, not written to the log.
    QCOMPARE(app.messages.prompts(), QStringList(kNotice));
    QCOMPARE(app.messages.shown().first().style, 64);
    QCOMPARE(app.messages.shown().first().title, QStringLiteral("Pyx Dudor"));
    QVERIFY(!app.messages.shown().first().logged);
    QCOMPARE(app.form().picLines->isVisible(), gutterVisible);
    // Every character, the first and the last included, carries the chosen format.
    for (const int at : {0, 19, int(editor.TextLength()) - 1}) {
        const QFont font = fontAt(editor, at, 1);
        QCOMPARE(font.family(), QStringLiteral("Courier New"));
        QCOMPARE(font.pointSizeF(), 10.0);
        QVERIFY(font.bold());
        QVERIFY(font.strikeOut());
        QVERIFY(!font.italic());
    }
    // The base font, which the gutter copies, stays until a restart.
    QCOMPARE(editor.Font(), base);
    // Text typed inside the formatted text takes its format; a new document starts in the base font.
    editor.SetSelStart(3);
    // Typing at 3, inside formatted text, takes that format, so the character at 4 is in the
    // chosen family; SetTextBytes then replaces all the text, which returns to the base font.
    editor.SetSelText(QStringLiteral("typed"));
    QCOMPARE(fontAt(editor, 4, 1).family(), QStringLiteral("Courier New"));
    editor.SetTextBytes("another document");
    QCOMPARE(fontAt(editor, 4, 1), base);
}

void tst_Fonts::cancelChangesNothing()
{
    FontAnswers answers;
    // With ok false the chooser cancels: no message, selection and formatting unchanged, gutter
    // still shown.
    answers.ok = false;
    answers.choice = courierBold();
    RunningApp app;
    startOn(app, "[Settings]\r\nShowLines=1\r\n", "some text");
    EditorPane& editor = *app.form().rtfMain;
    const QFont base = editor.Font();
    editor.SetSelStart(4);
    editor.SetSelLength(2);
    app.form().menuItem("mnuSetFont")->trigger();
    QCOMPARE(answers.opened.size(), 1);
    QVERIFY(app.messages.shown().isEmpty());
    QCOMPARE(editor.SelStart(), 4);
    QCOMPARE(editor.SelLength(), 2);
    QCOMPARE(fontAt(editor, 0, 9), base);
    QVERIFY(app.form().picLines->isVisible());
    // A cancelled choice is not remembered.
    QVERIFY(app.form().cDialog->FontName != QStringLiteral("Courier New"));
}

void tst_Fonts::dialogOpensOnTheCurrentFont()
{
    FontAnswers answers;
    answers.choice = courierBold();
    RunningApp app;
    // Theme=4 supplies the text colour the first and third openings are expected to show.
    startOn(app, "[Fonts]\r\nFName=Liberation Serif\r\nFSize=14\r\nFItalic=True\r\n[Settings]\r\nTheme=4\r\n",
            "text");
    // The first time: the base font, in the theme's text colour.
    app.form().menuItem("mnuSetFont")->trigger();
    // Then: the font and colour chosen last, which the text now has.
    app.form().menuItem("mnuSetFont")->trigger();
    // After another document was loaded: its font, the base font, again.
    answers.ok = false;
    // Replacing the text drops the chosen formatting, so the third opening starts from the base
    // font again.
    app.form().rtfMain->SetTextBytes("another document");
    app.form().menuItem("mnuSetFont")->trigger();
    QCOMPARE(answers.opened.size(), 3);
    // Openings 0 and 2 both show the base font from the settings; opening 1 shows the choice made
    // at opening 0.
    for (int i : {0, 2}) {
        const CommonDialog::FontChoice shown = answers.opened.at(i);
        QCOMPARE(shown.name, QStringLiteral("Liberation Serif"));
        QCOMPARE(shown.size, 14.0);
        QVERIFY(shown.italic && !shown.bold && !shown.underline && !shown.strikethru);
        QCOMPARE(shown.colour, QColor(0x00, 0xFF, 0x00));
    }
    const CommonDialog::FontChoice second = answers.opened.at(1);
    QCOMPARE(second.name, QStringLiteral("Courier New"));
    QCOMPARE(second.size, 10.0);
    QVERIFY(second.bold && !second.italic);
    QCOMPARE(second.colour, courierBold().colour);
}

void tst_Fonts::realDialogOpensOnAFamilyThatIsDrawn()
{
    // The standard font where the system has none of that name: the dialog shows what the
    // editor draws instead, in the same size, not some other family of its list.
    CommonDialog::FontChoice choice;
    choice.name = QStringLiteral("No Such Family Anywhere");
    choice.size = 12;
    choice.flags = 259;
    // QFontInfo gives the family the system actually draws for the missing name, which the dialog
    // must report back.
    const QString drawn = QFontInfo(QFont(choice.name)).family();
    // Choose runs the dialog modally, so a timer queued before the call fires while the dialog is
    // the active modal widget and accepts it unchanged.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<FontDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    QVERIFY(FontDialog::Choose(nullptr, choice));
    QCOMPARE(choice.name, drawn);
    QCOMPARE(choice.size, 12.0);
}

void tst_Fonts::realDialogFromTheKeyboard_data()
{
    QTest::addColumn<QString>("focus"); // where Enter or Esc is pressed: "list" or "colour"
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Enter in the list") << "list" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the list") << "list" << int(Qt::Key_Enter) << true;
    QTest::newRow("Enter on the colour button") << "colour" << int(Qt::Key_Return) << true;
    QTest::newRow("Esc in the list") << "list" << int(Qt::Key_Escape) << false;
}

void tst_Fonts::realDialogFromTheKeyboard()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ok);
    CommonDialog::FontChoice choice;
    choice.name = QStringLiteral("Arial");
    choice.size = 10;
    choice.flags = 259;
    // Both flags are set inside the timer and read after Choose returns; a QVERIFY inside the
    // lambda only returns from the lambda.
    bool startedInTheList = false;
    bool pickerOpened = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Focus is read only after the dialog window is active, since focusWidget follows the
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QWidget* target = QApplication::focusWidget();
        // The dialog must open with the keyboard focus in a list view.
        startedInTheList = qobject_cast<QListView*>(target) != nullptr;
        if (focus == QLatin1String("colour")) {
            target = dialog->findChild<QWidget*>(QStringLiteral("colourButton"));
            target->setFocus();
        }
        // A colour picker opened by the key would wait for the person: it is noted and closed.
        QTimer::singleShot(0, [&pickerOpened] {
            if (auto* picker = QApplication::activeModalWidget(); picker && !qobject_cast<FontDialog*>(picker)) {
                pickerOpened = true;
                picker->close();
            }
        });
        // Enter must accept the dialog even when the colour button has focus, rather than press
        // the button.
        QTest::keyClick(target, Qt::Key(key));
        // Rejecting a dialog the key left open keeps Choose from waiting forever.
        if (dialog->isVisible())
            dialog->reject();
    });
    QCOMPARE(FontDialog::Choose(nullptr, choice), ok);
    QVERIFY(startedInTheList);
    QVERIFY(!pickerOpened);
}

void tst_Fonts::savedFontIsTheBaseFontAfterARestart_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("sizeText");
    // sizeText is how FSize must be written: whole sizes without a decimal part.
    QTest::newRow("whole points") << 10.0 << false << "10";
    QTest::newRow("fractional points") << 9.75 << true << "9.75";
}

void tst_Fonts::savedFontIsTheBaseFontAfterARestart()
{
    QFETCH(double, size);
    QFETCH(bool, italic);
    QFETCH(QString, sizeText);
    FontAnswers answers;
    answers.choice = courierBold();
    answers.choice.size = size;
    answers.choice.italic = italic;
    QByteArray settings;
    {
        RunningApp app;
        startOn(app, QByteArray(), "text");
        app.form().menuItem("mnuSetFont")->trigger();
        // SaveFonts stores the font chosen through the menu, not the base font the editor started
        // with, with True or False for each flag.
        modMain::SaveFonts(*app.form().rtfMain);
        QCOMPARE(app.setting("Fonts", "FBold"), QStringLiteral("True"));
        QCOMPARE(app.setting("Fonts", "FItalic"), italic ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(app.setting("Fonts", "FStrikeThru"), QStringLiteral("False"));
        QCOMPARE(app.setting("Fonts", "FUnderline"), QStringLiteral("False"));
        QCOMPARE(app.setting("Fonts", "FName"), QStringLiteral("Courier New"));
        QCOMPARE(app.setting("Fonts", "FSize"), sizeText);
        // The settings text is copied out so the restarted app, with its own folder, starts on the
        // same values.
        settings = TempAppFolder::read(app.folder.file(QStringLiteral("Pyx_Dudor.ini")));
    }
    RunningApp restarted;
    startOn(restarted, settings, "text");
    const QFont base = restarted.form().rtfMain->Font();
    QCOMPARE(base.family(), QStringLiteral("Courier New"));
    QCOMPARE(base.pointSizeF(), size);
    QVERIFY(base.bold());
    QCOMPARE(base.italic(), italic);
}

void tst_Fonts::realDialogGivesBackWhatItShows_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("ok");
    QTest::newRow("regular") << false << false << true;
    QTest::newRow("bold") << true << false << true;
    QTest::newRow("italic") << false << true << true;
    QTest::newRow("bold italic") << true << true << true;
    QTest::newRow("cancelled") << true << false << false;
}

void tst_Fonts::realDialogGivesBackWhatItShows()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, ok);
    // A family with all four styles, as the chooser must pick the right one among them.
    QString family;
    // The first installed scalable family with at least four styles is used; the test is skipped
    // where none exists.
    for (const QString& candidate : QFontDatabase::families())
        if (QFontDatabase::styles(candidate).size() >= 4 && QFontDatabase::isScalable(candidate)) {
            family = candidate;
            break;
        }
    if (family.isEmpty())
        QSKIP("no font family with four styles installed");
    CommonDialog::FontChoice choice;
    choice.name = family;
    choice.size = 13;
    choice.bold = bold;
    choice.italic = italic;
    choice.underline = true;
    choice.colour = QColor(1, 2, 3);
    choice.flags = 259;
    // A copy of the input to compare with after Choose writes into choice.
    const CommonDialog::FontChoice shown = choice;
    QFont opened;
    // This timer scans every top-level widget for the FontDialog, reads the font its inner
    // QFontDialog shows, then accepts or rejects it.
    QTimer::singleShot(0, [ok, &opened] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<FontDialog*>(window)) {
                opened = dialog->findChild<QFontDialog*>()->currentFont();
                ok ? dialog->accept() : dialog->reject();
            }
    });
    // Whether accepted or cancelled, choice keeps the name, size, style, underline and colour it
    // was opened with.
    QCOMPARE(FontDialog::Choose(nullptr, choice), ok);
    QCOMPARE(choice.name, shown.name);
    QCOMPARE(choice.size, shown.size);
    QCOMPARE(choice.bold, bold);
    QCOMPARE(choice.italic, italic);
    QVERIFY(choice.underline);
    QVERIFY(!choice.strikethru);
    QCOMPARE(choice.colour, shown.colour);
    // The style shown is the plain one of that weight and slant, not a light or narrow variant.
    QCOMPARE(opened.weight(), bold ? QFont::Bold : QFont::Normal);
    // The stretch may be unset or plain; on failure the message names the style that was picked.
    QVERIFY2(opened.stretch() == QFont::AnyStretch || opened.stretch() == QFont::Unstretched,
             qPrintable(QFontDatabase::styleString(opened)));
}

// Esc pressed inside the inner chooser must close the whole FontDialog, not only the chooser.
void tst_Fonts::escapeInTheChooserCancelsTheDialog()
{
    CommonDialog::FontChoice choice;
    choice.name = QStringLiteral("Arial");
    choice.size = 10;
    choice.flags = 259;
    bool chooserShown = false;
    bool dialogOpenAfterEsc = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* chooser = dialog->findChild<QFontDialog*>();
        chooserShown = chooser && chooser->isVisible();
        // Esc where the keyboard is: inside the chooser's lists.
        QWidget* target = chooser ? chooser->findChild<QListView*>() : nullptr;
        QTest::keyClick(target ? target : dialog, Qt::Key_Escape);
        dialogOpenAfterEsc = dialog->isVisible();
        // Rejecting a dialog still open keeps Choose from waiting forever; the check on
        // dialogOpenAfterEsc still fails the test.
        if (dialogOpenAfterEsc)
            dialog->reject();
    });
    QVERIFY(!FontDialog::Choose(nullptr, choice));
    QVERIFY(chooserShown);
    QVERIFY(!dialogOpenAfterEsc);
}

// QTEST_MAIN supplies main and the application object that the real dialogs need.
QTEST_MAIN(tst_Fonts)
#include "tst_fonts.moc"
