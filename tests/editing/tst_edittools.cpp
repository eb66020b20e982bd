/*
 * Tests the edit tools on a running main window: line-end conversion, line sorting, time and date
 * insertion, and Paste as HTML. Each test starts RunningApp on a doc.txt written byte for byte
 * into its temporary folder, sets a selection, triggers a menu item by its object name and then
 * compares the editor's raw bytes, its caret and selection, the undo history or the clipboard.
 * timeDate replaces the program's clock and the default locale, and several tests fill the system
 * clipboard. cleanup undoes all three after every test function, and after every data row of a
 * data-driven one, so no row sees another row's clock, locale or clipboard.
 */
#include "RunningApp.h"

#include "editing/EditTools.h"
#include "editor/EditorPane.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

namespace {

// The program started on a document, with the edit tools' menu items connected.
void startOn(RunningApp& app, const QByteArray& document)
{
    // The document's bytes go to disk unchanged, line ends included, so the tests control exactly
    // which line ends the program loads.
    QVERIFY(app.start(app.folder.write(QStringLiteral("doc.txt"), document)));
}

void select(EditorPane& editor, int start, int length)
{
    // Start and length count characters, not bytes, as the non-ASCII sort row shows.
    editor.SetSelStart(start);
    editor.SetSelLength(length);
}

QString enabledStates(frmMain& form)
{
    // One character per item in the fixed order Linux, MAC, Windows, '1' if enabled; after a
    // conversion to Linux the string is "011", because only the item for the current form is
    // disabled.
    QString states;
    for (const char* item : {"mnuConvertFileLinux", "mnuConvertFileMAC", "mnuConvertFileWindows"})
        states += form.menuItem(QLatin1String(item))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// An image that the clipboard holds in place of text.
QImage picture()
{
    // A small image filled with one colour, so a comparison after conversion to RGB32 is exact.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}

// Qt's MIME type for the Windows "HTML Format" data, the header-and-offsets form that the
// pasteAsHtml rows fill byte for byte.
const QString kPublishedHtml = QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\"");

} // namespace

class tst_EditTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void convertFile_data();
    void convertFile();
    void conversionIsOneUndoStepAndSetsTheLineEnd();
    void sortSelection_data();
    void sortSelection();
    void sortLeavesTheClipboardAlone_data();
    void sortLeavesTheClipboardAlone();
    void sortIsOneUndoStep();
    void timeDate_data();
    void timeDate();
    void pasteAsHtml_data();
    void pasteAsHtml();
    void pasteAsHtmlIsOneUndoStep();
};

void tst_EditTools::cleanup()
{
    // Clears the clock function that timeDate installs.
    modMain::SetClock({});
    QLocale::setDefault(QLocale::system());
    QApplication::clipboard()->clear();
}

void tst_EditTools::convertFile_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("converted");
    QTest::addColumn<QString>("enabled"); // Linux, MAC, Windows
    // The starting document mixes CR LF with a lone CR, so all three items start enabled; after a
    // conversion every line end has the one form.
    QTest::newRow("to Linux") << QStringList{"mnuConvertFileLinux"} << QByteArray("a\nb\nc\nd") << "011";
    QTest::newRow("to MAC") << QStringList{"mnuConvertFileMAC"} << QByteArray("a\rb\rc\rd") << "101";
    QTest::newRow("to Windows") << QStringList{"mnuConvertFileWindows"} << QByteArray("a\r\nb\r\nc\r\nd") << "110";
    // A second conversion starts from the first one's LF output and must still give a uniform
    // result.
    QTest::newRow("Linux, then MAC") << QStringList{"mnuConvertFileLinux", "mnuConvertFileMAC"}
                                     << QByteArray("a\rb\rc\rd") << "101";
    QTest::newRow("Linux, then Windows") << QStringList{"mnuConvertFileLinux", "mnuConvertFileWindows"}
                                         << QByteArray("a\r\nb\r\nc\r\nd") << "110";
}

void tst_EditTools::convertFile()
{
    QFETCH(QStringList, items);
    QFETCH(QByteArray, converted);
    QFETCH(QString, enabled);
    RunningApp app;
    startOn(app, "a\r\nb\r\nc\rd");
    QCOMPARE(enabledStates(app.form()), QStringLiteral("111"));
    for (const QString& item : items)
        app.form().menuItem(item)->trigger();
    QCOMPARE(app.form().rtfMain->TextBytes(), converted);
    QCOMPARE(enabledStates(app.form()), enabled);
}

void tst_EditTools::conversionIsOneUndoStepAndSetsTheLineEnd()
{
    RunningApp app;
    QByteArray document;
    // 2000 lines, so the conversion changes many places but must still be undone as one step.
    for (int i = 0; i < 2000; ++i)
        document += "line " + QByteArray::number(i) + "\r\n";
    startOn(app, document);
    EditorPane& editor = *app.form().rtfMain;
    app.form().menuItem("mnuConvertFileLinux")->trigger();
    QVERIFY(editor.IsModified());
    QByteArray lfText = document;
    lfText.replace("\r\n", "\n");
    QCOMPARE(editor.TextBytes(), lfText);
    // Enter now adds the converted form's line end, not the one the file was loaded with.
    editor.SetSelStart(editor.TextLength());
    editor.editorWidget()->setFocus();
    QTest::keyClick(editor.editorWidget(), Qt::Key_Return);
    QCOMPARE(editor.TextBytes(), lfText + "\n");
    app.form().menuItem("mnuUndo")->trigger();
    app.form().menuItem("mnuUndo")->trigger();
    // The first Undo removes the Return and the second restores every CR LF, so the whole
    // conversion was one undo step.
    QCOMPARE(editor.TextBytes(), document);
    // Redo brings back only the conversion, not the line end typed after it.
    app.form().menuItem("mnuRedo")->trigger();
    QCOMPARE(editor.TextBytes(), lfText);
}

void tst_EditTools::sortSelection_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("sorted");
    QTest::addColumn<int>("caret");
    const QString alpha = QStringLiteral("mnuSort");
    const QString numeric = QStringLiteral("mnuSortNumerical");
    // The block is sorted in place and the caret lands at its end, with the selection collapsed:
    // start 0 plus length 16 gives caret 16.
    QTest::newRow("pear Apple fig") << alpha << QByteArray("pear\r\nApple\r\nfig") << 0 << 16
                                    << QByteArray("Apple\r\nfig\r\npear") << 16;
    // A selection that ends with a line end keeps it at the end rather than sorting an empty line
    // to the top.
    QTest::newRow("ending with a line end") << alpha << QByteArray("b\r\na\r\n") << 0 << 6
                                            << QByteArray("a\r\nb\r\n") << 6;
    // Two lines taken with Shift+Down: the line after them stays a line of its own.
    QTest::newRow("whole lines before the last") << alpha << QByteArray("b\na\nc") << 0 << 4
                                                 << QByteArray("a\nb\nc") << 4;
    // Alphabetical sorting compares text, so "10" < "100" < "9".
    QTest::newRow("alphabetical: 10 100 9") << alpha << QByteArray("10\r\n9\r\n100") << 0 << 10
                                            << QByteArray("10\r\n100\r\n9") << 10;
    QTest::newRow("numerical: 9 10 100") << numeric << QByteArray("10\r\n9\r\n100") << 0 << 10
                                         << QByteArray("9\r\n10\r\n100") << 10;
    // Numerical sorting orders lines by value (-2.5 before 7) and puts the lines without a number
    // after them, here the empty line and then "x".
    QTest::newRow("numerical: unnumbered after") << numeric << QByteArray("x\r\n-2.5\r\n\r\n7") << 0 << 12
                                                 << QByteArray("-2.5\r\n7\r\n\r\nx") << 12;
    // Start 3 and length 4 cover "c\r\nb", the second and third lines; only they swap, and the
    // caret ends at 3 + 4 = 7.
    QTest::newRow("only the selected lines") << alpha << QByteArray("z\r\nc\r\nb\r\na") << 3 << 4
                                             << QByteArray("z\r\nb\r\nc\r\na") << 7;
    // With nothing selected the text does not change and the caret stays where it was.
    QTest::newRow("nothing selected") << alpha << QByteArray("b\r\na") << 2 << 0 << QByteArray("b\r\na") << 2;
    // The selection length 9 counts characters: "été" is 3, plus 2 for CR LF, 1 for "b", 2 for CR
    // LF and 1 for "a"; in bytes it would be 11.
    QTest::newRow("non-ASCII counted as characters") << alpha << QByteArray("\xc3\xa9t\xc3\xa9\r\nb\r\na") << 0 << 9
                                                     << QByteArray("a\r\nb\r\n\xc3\xa9t\xc3\xa9") << 9;
}

void tst_EditTools::sortSelection()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, document);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, sorted);
    QFETCH(int, caret);
    RunningApp app;
    startOn(app, document);
    EditorPane& editor = *app.form().rtfMain;
    select(editor, selStart, selLength);
    app.form().menuItem(item)->trigger();
    QCOMPARE(editor.TextBytes(), sorted);
    QCOMPARE(editor.SelStart(), caret);
    QCOMPARE(editor.SelLength(), 0);
}

void tst_EditTools::sortLeavesTheClipboardAlone_data()
{
    QTest::addColumn<bool>("image");
    QTest::newRow("a picture") << true;
    QTest::newRow("rich content") << false;
}

void tst_EditTools::sortLeavesTheClipboardAlone()
{
    QFETCH(bool, image);
    RunningApp app;
    startOn(app, "b\r\na");
    QClipboard* clipboard = QApplication::clipboard();
    // QClipboard::setMimeData takes ownership of the object, so it is not deleted here.
    auto* mime = new QMimeData;
    if (image)
        mime->setImageData(picture());
    else
        mime->setHtml(QStringLiteral("<b>rich</b>"));
    clipboard->setMimeData(mime);
    select(*app.form().rtfMain, 0, 4);
    app.form().menuItem("mnuSort")->trigger();
    QCOMPARE(app.form().rtfMain->TextBytes(), QByteArray("a\r\nb"));
    // Lets any pending clipboard change arrive first, so the check would catch a sort that went
    // through the clipboard.
    QTest::qWait(10);
    if (image) {
        QVERIFY(clipboard->mimeData()->hasImage());
        // Converted to RGB32 because the clipboard may hand the image back in another format.
        QCOMPARE(clipboard->image().convertToFormat(QImage::Format_RGB32), picture());
    } else {
        QCOMPARE(clipboard->mimeData()->html(), QStringLiteral("<b>rich</b>"));
    }
}

void tst_EditTools::sortIsOneUndoStep()
{
    RunningApp app;
    startOn(app, "c\r\nb\r\na");
    EditorPane& editor = *app.form().rtfMain;
    // The file starts unmodified, so the modified flag afterwards comes from the sort alone.
    QVERIFY(!editor.IsModified());
    select(editor, 0, 7);
    // Lines without numbers still end up in alphabetical order among themselves under the
    // numerical sort.
    app.form().menuItem("mnuSortNumerical")->trigger();
    QCOMPARE(editor.TextBytes(), QByteArray("a\r\nb\r\nc"));
    QVERIFY(editor.IsModified());
    app.form().menuItem("mnuUndo")->trigger();
    QCOMPARE(editor.TextBytes(), QByteArray("c\r\nb\r\na"));
    app.form().menuItem("mnuRedo")->trigger();
    QCOMPARE(editor.TextBytes(), QByteArray("a\r\nb\r\nc"));
}

void tst_EditTools::timeDate_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("inserted");
    // The Default item gives hour:minute:second and then day-month-year with four digits, 24-hour
    // in both en_GB and en_US.
    QTest::newRow("Default, morning") << "mnuTDDefault" << "en_GB" << QTime(9, 5, 3) << "09:05:03 05-12-2026";
    QTest::newRow("Default, evening") << "mnuTDDefault" << "en_US" << QTime(21, 5, 3) << "21:05:03 05-12-2026";
    QTest::newRow("Long Date") << "mnuTDLongDate" << "de_DE" << QTime(9, 5, 3) << "Samstag, 5. Dezember 2026";
    QTest::newRow("Short Date") << "mnuTDShortDate" << "en_US" << QTime(9, 5, 3) << "12/5/26";
    QTest::newRow("Long Time") << "mnuTDLongTime" << "en_GB" << QTime(21, 5, 3) << "21:05:03";
    // Short Time gives the 24-hour "21:05" even under en_US.
    QTest::newRow("Short Time") << "mnuTDShortTime" << "en_US" << QTime(21, 5, 3) << "21:05";
}

void tst_EditTools::timeDate()
{
    QFETCH(QString, item);
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, inserted);
    // The default locale set here is the one the Long and Short items format with.
    QLocale::setDefault(QLocale(locale));
    // A fixed clock makes the inserted text predictable; cleanup removes it again.
    modMain::SetClock([time] { return QDateTime(QDate(2026, 12, 5), time); });
    RunningApp app;
    startOn(app, "at [now] here");
    EditorPane& editor = *app.form().rtfMain;
    // Positions 3 to 8 cover "[now]", which the inserted text replaces.
    select(editor, 3, 5);
    app.form().menuItem(item)->trigger();
    QCOMPARE(editor.Text(), QStringLiteral("at ") + inserted + QStringLiteral(" here"));
    // The caret lands right after the insertion: for "21:05" that is 3 + 5 = 8.
    QCOMPARE(editor.SelStart(), 3 + int(inserted.size()));
    QCOMPARE(editor.SelLength(), 0);
}

void tst_EditTools::pasteAsHtml_data()
{
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QByteArray>("result");
    // The published column fills the Windows form and the html column fills text/html; here the
    // charset meta is dropped and é arrives as UTF-8 bytes in place of "[selected]".
    QTest::newRow("a browser's HTML") << QByteArray()
                                      << "<meta charset='utf-8'><p>caf\u00e9 <a href=\"x\">link</a></p>"
                                      << QByteArray("AB<p>caf\xc3\xa9 <a href=\"x\">link</a></p>CD");
    QTest::newRow("HTML with fragment markers")
        << QByteArray() << "<html><body><!--StartFragment--><i>it</i><!--EndFragment--></body></html>"
        << QByteArray("AB<i>it</i>CD");
    // The header takes 63 bytes: the fragment is "<b>bold".
    const QByteArray header("Version:0.9\r\nstartfragment:0000000063\r\nendfragment:0000000070\r\n");
    // Lower-case field names and leading zeros are accepted, and the closing </b> lies past the
    // end offset, so it is not pasted.
    QTest::newRow("published, leading zeros, lower-case names")
        << header + "<b>bold</b>" << QString() << QByteArray("AB<b>boldCD");
    // When a range is unusable nothing is pasted, but the selection is still removed, leaving
    // "ABCD".
    QTest::newRow("published, range past the data")
        << QByteArray("Version:0.9\r\nStartFragment:40\r\nEndFragment:4000\r\n<b>x</b>") << QString()
        << QByteArray("ABCD");
    // The header here is 34 bytes, so offset 35 falls on the second byte of the first é.
    QTest::newRow("published, start inside a character")
        << QByteArray("StartFragment:35\r\nEndFragment:38\r\n\xc3\xa9\xc3\xa9") << QString() << QByteArray("ABCD");
    QTest::newRow("published, no fragment fields") << QByteArray("Version:0.9\r\n<b>x</b>") << QString()
                                                   << QByteArray("ABCD");
    // Only plain text is on the clipboard: Paste as HTML does not fall back to it, yet still
    // removes the selection.
    QTest::newRow("no HTML on the clipboard") << QByteArray() << QString() << QByteArray("ABCD");
}

void tst_EditTools::pasteAsHtml()
{
    QFETCH(QByteArray, published);
    QFETCH(QString, html);
    QFETCH(QByteArray, result);
    RunningApp app;
    startOn(app, "AB[selected]CD");
    auto* mime = new QMimeData;
    // Plain text is always present, so every row shows that it is never what gets pasted.
    mime->setText(QStringLiteral("plain text"));
    if (!published.isEmpty())
        mime->setData(kPublishedHtml, published);
    if (!html.isEmpty())
        mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    EditorPane& editor = *app.form().rtfMain;
    select(editor, 2, 10);
    app.form().menuItem("mnuPasteHTML")->trigger();
    QCOMPARE(editor.TextBytes(), result);
    QCOMPARE(editor.SelLength(), 0);
}

void tst_EditTools::pasteAsHtmlIsOneUndoStep()
{
    RunningApp app;
    startOn(app, "AB[selected]CD");
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>x</p>"));
    QApplication::clipboard()->setMimeData(mime);
    EditorPane& editor = *app.form().rtfMain;
    select(editor, 2, 10);
    editor.editorWidget()->setFocus();
    // F4 pressed in the editor performs Paste as HTML, like the menu item.
    QTest::keyClick(editor.editorWidget(), Qt::Key_F4);
    QCOMPARE(editor.TextBytes(), QByteArray("AB<p>x</p>CD"));
    // One Undo restores "[selected]", so the deletion and the insertion form a single undo step.
    app.form().menuItem("mnuUndo")->trigger();
    QCOMPARE(editor.TextBytes(), QByteArray("AB[selected]CD"));
}

QTEST_MAIN(tst_EditTools)
#include "tst_edittools.moc"
