/*
 * Checks each editor colour theme, whether read from the stored settings at start-up or picked
 * from its menu item: the pane background, the colour of every character, the single checked theme
 * item and the number written back under Settings/Theme. Each test starts its own RunningApp,
 * after optionally writing a settings file and a document, then reads colours back through the
 * editing component. Colours from the component are 0xBBGGRR longs, so expected QRgb values go
 * through bgr before comparing. Further cases cover the dropped selection, typed and command-line
 * text, a font chosen in the background's colour, and link contrast.
 */
#include "RunningApp.h"

#include "appearance/Contrast.h"
#include "editor/EditorPane.h"
#include "ui/CommonDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTest>

namespace {
// The theme items in theme-number order; checkedThemes walks them in this order, so its result can
// be compared with a one-item list.
const char* const kItems[] = {"mnuThemeStandard", "mnuThemeDOS", "mnuThemeDOSEditor", "mnuThemeNightVision"};

// The editor's colours as the person sees them: the pane's background and the colour of the text
// at a position, as the editing component stores it (0xBBGGRR).
QColor background(frmMain& form)
{
    return form.rtfMain->BackColor();
}

long textColourAt(frmMain& form, int position = 0)
{
    QsciScintilla* sci = form.rtfMain->editorWidget();
    // A colour belongs to a style rather than a position, so the style number at the position is
    // read first and then that style's foreground.
    const long style = sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
    return sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
}

// The themes by number: menu item, background, text.
struct ThemeColours
{
    const char* item;
    QRgb back;
    QRgb text;
};
// Indexed by theme number minus one: entry 0 is theme 1, Standard. The font and link tests rely on
// this order when they look up kColours[theme - 1].
const ThemeColours kColours[] = {{"mnuThemeStandard", 0xFFFFFF, 0x000000},
                                 {"mnuThemeDOS", 0x000000, 0xFFFFFF},
                                 {"mnuThemeDOSEditor", 0x0000FF, 0x000000},
                                 {"mnuThemeNightVision", 0x000000, 0x00FF00}};

long bgr(QRgb rgb)
{
    // Swaps 0xRRGGBB into the component's 0xBBGGRR and drops alpha: the DOS Editor background
    // 0x0000FF becomes 0xFF0000, while Nightvision's 0x00FF00 stays the same.
    return long(qBlue(rgb)) << 16 | long(qGreen(rgb)) << 8 | long(qRed(rgb));
}

// The names of the theme items that carry a check mark.
QStringList checkedThemes(frmMain& form)
{
    QStringList checked;
    for (const char* name : kItems)
        if (form.menuItem(QLatin1String(name))->isChecked())
            checked << QLatin1String(name);
    // Comparing this with QStringList(item) proves that exactly one theme item is checked, not
    // merely that the expected one is.
    return checked;
}
} // namespace

class tst_Themes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedThemeAtStartUp_data();
    void storedThemeAtStartUp();
    void menuItemAppliesItsTheme_data();
    void menuItemAppliesItsTheme();
    void themeDropsTheSelection();
    void typedTextTakesTheTheme();
    void commandLineFileGetsTheTheme();
    void themeAfterSetFont_data();
    void themeAfterSetFont();
    void linksReadOnEveryTheme_data();
    void linksReadOnEveryTheme();
};

void tst_Themes::storedThemeAtStartUp_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QRgb>("back");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("stored");
    const QRgb white = 0xFFFFFF, black = 0x000000;
    // Every row without a usable number from 2 to 4 (no file, no key, empty, 0, 7, a word) expects
    // Standard colours and "1" written back to the settings.
    QTest::newRow("no settings file") << QByteArray() << white << black << "mnuThemeStandard"
                                      << "1";
    QTest::newRow("no Theme key") << QByteArray("[Settings]\r\nShowTree=0\r\n") << white << black
                                  << "mnuThemeStandard"
                                  << "1";
    QTest::newRow("empty") << QByteArray("[Settings]\r\nTheme=\r\n") << white << black << "mnuThemeStandard"
                           << "1";
    QTest::newRow("0") << QByteArray("[Settings]\r\nTheme=0\r\n") << white << black << "mnuThemeStandard"
                       << "1";
    QTest::newRow("7") << QByteArray("[Settings]\r\nTheme=7\r\n") << white << black << "mnuThemeStandard"
                       << "1";
    QTest::newRow("not a number") << QByteArray("[Settings]\r\nTheme=dark\r\n") << white << black
                                  << "mnuThemeStandard"
                                  << "1";
    QTest::newRow("2 DOS") << QByteArray("[Settings]\r\nTheme=2\r\n") << black << white << "mnuThemeDOS"
                           << "2";
    QTest::newRow("3 DOS Editor") << QByteArray("[Settings]\r\nTheme=3\r\n") << QRgb(0x0000FF) << black
                                  << "mnuThemeDOSEditor"
                                  << "3";
    QTest::newRow("4 Nightvision") << QByteArray("[Settings]\r\nTheme=4\r\n") << black << QRgb(0x00FF00)
                                   << "mnuThemeNightVision"
                                   << "4";
}

void tst_Themes::storedThemeAtStartUp()
{
    QFETCH(QByteArray, ini);
    QFETCH(QRgb, back);
    QFETCH(QRgb, text);
    QFETCH(QString, checked);
    QFETCH(QString, stored);
    RunningApp app;
    // An empty row means no settings file is written at all, which differs from a file that lacks
    // the key.
    if (!ini.isEmpty())
        app.settingsFile(ini);
    QVERIFY(app.start());
    QCOMPARE(background(app.form()), QColor(back));
    QCOMPARE(textColourAt(app.form()), bgr(text));
    QCOMPARE(checkedThemes(app.form()), QStringList(checked));
    QCOMPARE(app.setting("Settings", "Theme"), stored);
}

void tst_Themes::menuItemAppliesItsTheme_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QRgb>("back");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("DOS") << "mnuThemeDOS" << QRgb(0x000000) << QRgb(0xFFFFFF) << "2";
    QTest::newRow("DOS Editor") << "mnuThemeDOSEditor" << QRgb(0x0000FF) << QRgb(0x000000) << "3";
    QTest::newRow("Nightvision") << "mnuThemeNightVision" << QRgb(0x000000) << QRgb(0x00FF00) << "4";
    QTest::newRow("Standard after DOS") << "mnuThemeStandard" << QRgb(0xFFFFFF) << QRgb(0x000000) << "1";
}

void tst_Themes::menuItemAppliesItsTheme()
{
    QFETCH(QString, item);
    QFETCH(QRgb, back);
    QFETCH(QRgb, text);
    QFETCH(QString, stored);
    RunningApp app;
    // Every row starts from DOS, so the Standard row really switches away from another theme and
    // the DOS row re-applies the theme already in force.
    app.settingsFile("[Settings]\r\nTheme=2\r\n");
    const QString path = app.folder.write("doc.txt", "first line\nsecond line\nthird line\n");
    QVERIFY(app.start(path));
    frmMain& form = app.form();

    form.menuItem(item)->trigger();
    QCOMPARE(background(form), QColor(back));
    // All of the text takes the colour, the last character as much as the first.
    const int last = form.rtfMain->TextLength() - 2;
    QCOMPARE(textColourAt(form, 0), bgr(text));
    QCOMPARE(textColourAt(form, last), bgr(text));
    QCOMPARE(checkedThemes(form), QStringList(item));
    QCOMPARE(app.setting("Settings", "Theme"), stored);
    // The text itself is untouched and not taken for an edit.
    QCOMPARE(TempAppFolder::read(path), form.rtfMain->TextBytes());
    QVERIFY(!form.rtfMain->IsModified());
}

void tst_Themes::themeDropsTheSelection()
{
    RunningApp app;
    QVERIFY(app.start(app.folder.write("doc.txt", "hello wide world\nsecond line\n")));
    EditorPane& editor = *app.form().rtfMain;
    editor.SetSelStart(6);
    editor.SetSelLength(8);
    // Start 6 and length 8 select "wide wor" out of "hello wide world", so the later zero values
    // show that the theme reset the selection.
    QCOMPARE(editor.SelText(), QStringLiteral("wide wor"));

    app.form().menuItem("mnuThemeDOSEditor")->trigger();
    QCOMPARE(editor.SelStart(), 0);
    QCOMPARE(editor.SelLength(), 0);
    QVERIFY(editor.SelText().isEmpty());
}

void tst_Themes::typedTextTakesTheTheme()
{
    RunningApp app;
    QVERIFY(app.start());
    frmMain& form = app.form();
    // Started without a file, the document is empty, so every one of the five characters checked
    // below was typed after the theme was chosen.
    QCOMPARE(form.rtfMain->TextLength(), 0);

    form.menuItem("mnuThemeNightVision")->trigger();
    QTest::keyClicks(form.rtfMain->editorWidget(), "green");
    QCOMPARE(form.rtfMain->Text(), QStringLiteral("green"));
    QCOMPARE(background(form), QColor(Qt::black));
    // Each of the five typed characters is checked, not just the first.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(textColourAt(form, i), bgr(0x00FF00));
}

void tst_Themes::commandLineFileGetsTheTheme()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nTheme=2\r\n");
    QVERIFY(app.start(app.folder.write("doc.txt", "shown white on black\n")));
    frmMain& form = app.form();
    QCOMPARE(background(form), QColor(Qt::black));
    QCOMPARE(textColourAt(form, 0), bgr(0xFFFFFF));
    QCOMPARE(textColourAt(form, 10), bgr(0xFFFFFF));
    QCOMPARE(checkedThemes(form), QStringList("mnuThemeDOS"));
    // The file named on the command line opens under the stored theme with the caret at the start.
    QCOMPARE(form.rtfMain->SelStart(), 0);
}

void tst_Themes::themeAfterSetFont_data()
{
    QTest::addColumn<int>("theme"); // in force when Set Font runs
    QTest::newRow("Standard") << 1;
    QTest::newRow("DOS") << 2;
    QTest::newRow("DOS Editor") << 3;
    QTest::newRow("Nightvision") << 4;
}

void tst_Themes::themeAfterSetFont()
{
    QFETCH(int, theme);
    const ThemeColours& inForce = kColours[theme - 1];
    // The worst choice in the font dialog: the colour of the background.
    CommonDialog::SetFontChooser([&inForce](CommonDialog::FontChoice& choice) {
        choice.name = QStringLiteral("Courier New");
        choice.size = 11;
        choice.colour = QColor(inForce.back);
        return true;
    });
    RunningApp app;
    app.settingsFile("[Settings]\r\nTheme=" + QByteArray::number(theme) + "\r\n");
    QVERIFY(app.start(app.folder.write("doc.txt", "some text\nmore text\n")));
    frmMain& form = app.form();
    // The text is 20 bytes, so last is 18: the final 't' before the closing newline.
    const int last = form.rtfMain->TextLength() - 2;
    form.menuItem("mnuSetFont")->trigger();
    // Cleared straight after use, before any QCOMPARE can return early, so the scripted choice
    // never reaches a later test.
    CommonDialog::SetFontChooser({});
    QCOMPARE(form.rtfMain->SelFont().family(), QStringLiteral("Courier New"));
    // The text stays readable: it keeps the theme's colour.
    QCOMPARE(textColourAt(form, 0), bgr(inForce.text));
    QCOMPARE(textColourAt(form, last), bgr(inForce.text));

    // Every theme chosen afterwards colours all of the text, the formatted text included.
    for (const ThemeColours& next : kColours) {
        form.menuItem(QLatin1String(next.item))->trigger();
        QCOMPARE(background(form), QColor(next.back));
        QCOMPARE(textColourAt(form, 0), bgr(next.text));
        QCOMPARE(textColourAt(form, last), bgr(next.text));
        QVERIFY(Contrast::Readable(QColor(next.text), QColor(next.back)));
        // The font stays.
        form.rtfMain->SetSelStart(3);
        QCOMPARE(form.rtfMain->SelFont().family(), QStringLiteral("Courier New"));
    }
}

void tst_Themes::linksReadOnEveryTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("Standard") << 1;
    QTest::newRow("DOS") << 2;
    QTest::newRow("DOS Editor") << 3;
    QTest::newRow("Nightvision") << 4;
}

void tst_Themes::linksReadOnEveryTheme()
{
    QFETCH(int, theme);
    const ThemeColours& colours = kColours[theme - 1];
    RunningApp app;
    // AutoURL is enabled so that the URL in the document gets a link mark.
    app.settingsFile("[Settings]\r\nAutoURL=1\r\n");
    QVERIFY(app.start(app.folder.write("doc.txt", "see http://example.com/ here\n")));
    frmMain& form = app.form();
    form.menuItem(QLatin1String(colours.item))->trigger();
    const QColor link = form.rtfMain->LinkColor();
    // As easy to read as body text should be, and told apart from the text around it.
    QVERIFY2(Contrast::Ratio(link, QColor(colours.back)) >= 4.5, qPrintable(link.name()));
    QVERIFY(link != QColor(colours.text));
    // That is the colour the links are drawn in.
    QsciScintilla* sci = form.rtfMain->editorWidget();
    const long position = 6;
    long drawn = -1;
    // Scans indicators 0 to 35 and keeps the foreground of any set at the position that draws its
    // text in its own colour; the last match wins.
    for (int indicator = 0; indicator <= 35; ++indicator)
        if (sci->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position) &&
            sci->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, indicator) ==
                QsciScintillaBase::INDIC_TEXTFORE)
            drawn = sci->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, indicator);
    QTRY_VERIFY(drawn >= 0 || (QCoreApplication::processEvents(), false));
    // The alpha byte is masked off before conversion, because the component's colours carry none.
    QCOMPARE(drawn, bgr(link.rgb() & 0xFFFFFF));
}

QTEST_MAIN(tst_Themes)
#include "tst_themes.moc"
