// Mouse events go through the window, as the platform delivers them: to the widget under the
// pointer, and on to its parents when it does not take them.
#define QTEST_QPA_MOUSE_HANDLING

#include "FindSession.h"

#include "platform/Twips.h"
#include "search/FindLayout.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPushButton>

namespace {
const QColor kGrey(0xE0, 0xE0, 0xE0);
const QColor kBlue(0x00, 0x00, 0xFF);

// Pixel positions come from twips, so allow a pixel of rounding.
bool near(int pixels, double twips)
{
    return qAbs(pixels - Twips::ToPixels(twips)) <= 1;
}

QList<FilledShape*> shapes(frmFind& d)
{
    return {d.shFind, d.shFindNext, d.shReplace, d.shReplaceAll, d.shUndo, d.shCancel};
}

// The number of the highlighted label button (1 to 6), 0 when none, -1 when the colours are mixed up.
int highlighted(frmFind& d)
{
    int lit = 0;
    for (int i = 0; i < 6; ++i) {
        const bool blue =
            labelButtons(d).at(i)->textColor() == kBlue && shapes(d).at(i)->fillColor() == Qt::white;
        const bool plain =
            labelButtons(d).at(i)->textColor() == Qt::black && shapes(d).at(i)->fillColor() == kGrey;
        if (blue && lit == 0)
            lit = i + 1;
        else if (!plain)
            return -1;
    }
    return lit;
}

// Moves the mouse, with no button down, onto a point of a widget of the dialog.
void moveOver(QWidget* widget, QPoint at = QPoint(3, 3))
{
    QTest::mouseMove(widget, at);
}

// A caption as the person reads it: its access key is underlined, not shown as "&".
QString shown(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The application's font for the life of one test, as a desktop's font setting gives it.
class ApplicationFont
{
public:
    explicit ApplicationFont(double points) : m_saved(QApplication::font())
    {
        if (points <= 0)
            return;
        QFont font = m_saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};
} // namespace

// The dialog as the person sees it: its layout in twips, its label buttons with their hover
// colours, the focus order, and its life from F3 to Cancel.
class tst_FindDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutInTwips_data();
    void layoutInTwips();
    void captionsFitTheirFont_data();
    void captionsFitTheirFont();
    void startsEmptyWithItsCommands();
    void hoverColours();
    void selectionBecomesTheSearchText_data();
    void selectionBecomesTheSearchText();
    void dialogMovesOffTheMatch();
    void reopeningBringsTheSameDialog();
    void cancelDiscardsTheDialog();
};

void tst_FindDialog::initTestCase()
{
    // A run at another screen resolution says which, so that it cannot pass at the usual one.
    const QByteArray dpi = qgetenv("PYX_TEST_DPI");
    if (!dpi.isEmpty())
        QCOMPARE(Twips::LogicalDpi(), dpi.toDouble());
    qInfo("logical DPI %g", Twips::LogicalDpi());
}

void tst_FindDialog::layoutInTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Label1") << "Label1" << QRect(120, 120, 735, 195);
    QTest::newRow("Text1") << "Text1" << QRect(1320, 120, 2115, 285);
    QTest::newRow("Label2") << "Label2" << QRect(120, 480, 975, 195);
    QTest::newRow("Text2") << "Text2" << QRect(1320, 480, 2100, 285);
    QTest::newRow("Check1") << "Check1" << QRect(120, 840, 1560, 240);
    QTest::newRow("Check2") << "Check2" << QRect(1680, 840, 1680, 240);
    QTest::newRow("lblFind") << "lblFind" << QRect(3600, 120, 1095, 255);
    QTest::newRow("lblFindNext") << "lblFindNext" << QRect(4800, 120, 1095, 255);
    QTest::newRow("lblReplace") << "lblReplace" << QRect(3600, 480, 1095, 255);
    QTest::newRow("lblReplaceAll") << "lblReplaceAll" << QRect(4800, 480, 1095, 255);
    QTest::newRow("lblUndo") << "lblUndo" << QRect(3600, 840, 1095, 255);
    QTest::newRow("lblCancel") << "lblCancel" << QRect(4800, 840, 1095, 255);
    QTest::newRow("shFind") << "shFind" << QRect(3600, 120, 1095, 285);
    QTest::newRow("shReplaceAll") << "shReplaceAll" << QRect(4800, 480, 1095, 285);
    QTest::newRow("shCancel") << "shCancel" << QRect(4800, 840, 1095, 285);
}

void tst_FindDialog::layoutInTwips()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    FindSession s;
    QVERIFY(s.start("doc.txt", "text"));
    // The layout in twips is the least it gets; where the font needs more, all of it grows alike.
    const double scale = s.dialog().layoutScale();
    QVERIFY(scale >= 1.0);
    const double dpi = Twips::LogicalDpi();
    QCOMPARE(s.dialog().size(), FindLayout::ToPixels(QRectF(0, 0, 6015, 1230), scale, dpi).size());
    const QWidget* control = s.dialog().findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect g = control->geometry();
    const QRect expected = FindLayout::ToPixels(QRectF(twips), scale, dpi);
    QVERIFY2(g == expected, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 px, scale %6")
                                           .arg(name)
                                           .arg(g.x())
                                           .arg(g.y())
                                           .arg(g.width())
                                           .arg(g.height())
                                           .arg(scale)));
}

void tst_FindDialog::captionsFitTheirFont_data()
{
    QTest::addColumn<double>("points"); // the desktop's font size; 0: as it is
    QTest::newRow("desktop font") << 0.0;
    QTest::newRow("12 pt") << 12.0;
    QTest::newRow("20 pt") << 20.0;
}

void tst_FindDialog::captionsFitTheirFont()
{
    QFETCH(double, points);
    ApplicationFont font(points);
    FindSession s;
    QVERIFY(s.start("doc.txt", "text"));
    frmFind& d = s.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Labels and check boxes get all their caption needs; text boxes the height of their text.
    for (QWidget* control : {static_cast<QWidget*>(d.Label1), static_cast<QWidget*>(d.Label2),
                             static_cast<QWidget*>(d.Check1), static_cast<QWidget*>(d.Check2)}) {
        const QSize needs = control->sizeHint();
        QVERIFY2(control->width() >= needs.width() && control->height() >= needs.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 for %4x%5")
                                .arg(control->objectName())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(needs.width())
                                .arg(needs.height())));
    }
    for (QLineEdit* box : {d.Text1, d.Text2})
        QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->objectName()));
    // A label button's caption keeps clear of the rectangle's edges.
    for (LabelButton* label : labelButtons(d)) {
        const QFontMetrics metrics = label->fontMetrics();
        const int text = metrics.horizontalAdvance(label->shownText());
        QVERIFY2(label->width() >= text + 4 && label->height() >= metrics.height(),
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                .arg(label->objectName())
                                .arg(label->width())
                                .arg(text)));
    }
    // Nothing lies outside the dialog.
    for (QWidget* control : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(d.rect().contains(control->geometry()), qPrintable(control->objectName()));
}

void tst_FindDialog::startsEmptyWithItsCommands()
{
    FindSession s;
    QVERIFY(s.start("dudor.txt", "text"));
    frmFind& d = s.dialog();
    QCOMPARE(d.windowTitle(), QStringLiteral("Find and Replace"));
    QVERIFY(!d.isModal());
    QCOMPARE(d.parentWidget(), &s.form());
    QCOMPARE(d.palette().color(QPalette::Window), kGrey);
    QVERIFY(d.Text1->text().isEmpty() && d.Text2->text().isEmpty());
    QVERIFY(!d.Check1->isChecked() && !d.Check2->isChecked());
    QCOMPARE(shown(d.Label1->text()), QStringLiteral("Find what:"));
    QCOMPARE(shown(d.Label2->text()), QStringLiteral("Replace with:"));
    QCOMPARE(shown(d.Check1->text()), QStringLiteral("Case sensitive"));
    QCOMPARE(shown(d.Check2->text()), QStringLiteral("Whole word only"));
    QCOMPARE(d.Check2->palette().color(QPalette::Window), kGrey);
    QCOMPARE(d.FoundPos, 0);
    const QStringList captions{"Find", "Find Next", "Replace", "Replace All", "Undo", "Cancel"};
    const QList<bool> enabled{true, true, false, false, false, true};
    for (int i = 0; i < 6; ++i) {
        LabelButton* label = labelButtons(d).at(i);
        QCOMPARE(label->shownText(), captions.at(i));
        QCOMPARE(label->isEnabled(), enabled.at(i));
        QCOMPARE(label->focusPolicy(), Qt::TabFocus);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QCOMPARE(shapes(d).at(i)->fillColor(), kGrey);
    }
    QVERIFY(d.findChildren<QPushButton*>().isEmpty());
    // Written on creation, for the document shown; no file of that name is made.
    const QString record = AppPaths::InDocumentFolder("dudor_txt1.pyxn");
    QCOMPARE(s.app.setting("MRU", "OF"), record);
    QVERIFY(!QFile::exists(record));
}

void tst_FindDialog::hoverColours()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "text"));
    frmFind& d = s.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    moveOver(d.lblFind);
    QCOMPARE(highlighted(d), 1);
    // Text boxes, labels and check boxes call nothing: Find stays lit.
    for (QWidget* quiet :
         {static_cast<QWidget*>(d.Text1), static_cast<QWidget*>(d.Label2), static_cast<QWidget*>(d.Check2)}) {
        moveOver(quiet);
        QCOMPARE(highlighted(d), 1);
    }
    moveOver(d.lblFindNext);
    QCOMPARE(highlighted(d), 2);
    moveOver(d.lblCancel);
    QCOMPARE(highlighted(d), 6);
    // The strip of the rectangle below its label is the dialog's background.
    moveOver(&d, d.shCancel->geometry().bottomLeft() + QPoint(5, -1));
    QCOMPARE(highlighted(d), 0);
    moveOver(d.lblUndo);
    QCOMPARE(highlighted(d), 0);
    moveOver(d.lblReplaceAll);
    QCOMPARE(highlighted(d), 0);

    d.DoColors(5);
    QCOMPARE(highlighted(d), 5);
    d.DoColors(0);
    QCOMPARE(highlighted(d), 0);
}

void tst_FindDialog::selectionBecomesTheSearchText_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("searchText");
    QTest::newRow("a word") << 4 << 3 << "two";
    QTest::newRow("across a line end: none") << 4 << 6 << "";
    QTest::newRow("nothing selected") << 4 << 0 << "";
}

void tst_FindDialog::selectionBecomesTheSearchText()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, searchText);
    FindSession s;
    QVERIFY(s.app.start(s.document("doc.txt", "one two\nthree")));
    s.editor().SetSelStart(start);
    s.editor().SetSelLength(length);
    modFind::ShowFindReplace(s.form(), s.form().document());
    frmFind& d = s.dialog();
    QCOMPARE(d.Text1->text(), searchText);
    QCOMPARE(d.Text1->selectedText(), searchText);
    // An open dialog keeps its search text.
    d.Text1->setText("kept");
    s.editor().SetSelStart(0);
    s.editor().SetSelLength(3);
    modFind::ShowFindReplace(s.form(), s.form().document());
    QCOMPARE(d.Text1->text(), QStringLiteral("kept"));
}

void tst_FindDialog::dialogMovesOffTheMatch()
{
    FindSession s;
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    text += "needle\n";
    QVERIFY(s.start("doc.txt", text));
    frmFind& d = s.dialog();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    s.inputs("needle");
    s.click(d.lblFind);
    EditorPane& editor = s.editor();
    QCOMPARE(d.FoundPos, text.indexOf("needle"));
    // The match is in view: the editor scrolled to it.
    QWidget* view = editor.editorWidget()->viewport();
    const QPoint at = editor.PointFromChar(d.FoundPos);
    QVERIFY(view->rect().contains(at));
    const QRect match(view->mapToGlobal(at),
                      QSize(editor.PointFromChar(d.FoundPos + 6).x() - at.x(), editor.LineHeightPixels()));

    // Put right over the match, the dialog moves off it when Find Next finds it again.
    d.move(match.topLeft() - QPoint(10, 10));
    QTRY_VERIFY(d.frameGeometry().intersects(match));
    s.click(d.lblFind);
    QCOMPARE(d.FoundPos, text.indexOf("needle"));
    QTRY_VERIFY(!d.frameGeometry().intersects(match));
    QVERIFY(d.screen()->availableGeometry().contains(d.frameGeometry()));
}

void tst_FindDialog::reopeningBringsTheSameDialog()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind* first = &s.dialog();
    s.inputs("two", "three", true);
    s.click(first->lblFind);
    modFind::ShowFindReplace(s.form(), s.form().document());
    QCOMPARE(modFind::FindForm(s.form()), first);
    QCOMPARE(s.form().findChildren<frmFind*>().size(), 1);
    QCOMPARE(first->Text1->text(), QStringLiteral("two"));
    QVERIFY(first->Check1->isChecked());
    QVERIFY(first->lblReplace->isEnabled());
    QCOMPARE(first->FoundPos, 4);
}

void tst_FindDialog::cancelDiscardsTheDialog()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    QPointer<frmFind> first = &s.dialog();
    s.inputs("two", "three");
    s.click(first->lblFind);
    s.click(first->lblReplace);
    QVERIFY(first->lblUndo->isEnabled());

    s.click(first->lblCancel);
    QVERIFY(!modFind::FindForm(s.form()));
    QTRY_VERIFY(first.isNull());
    modFind::ShowFindReplace(s.form(), s.form().document());
    frmFind& d = s.dialog();
    QVERIFY(d.Text1->text().isEmpty() && d.Text2->text().isEmpty());
    QCOMPARE(d.FoundPos, 0);
    // The undo record outlives the dialog, yet the new dialog's Undo starts disabled.
    QVERIFY(!s.undoRecord().isEmpty());
    QVERIFY(!d.lblReplace->isEnabled() && !d.lblReplaceAll->isEnabled() && !d.lblUndo->isEnabled());
}

QTEST_MAIN(tst_FindDialog)
#include "tst_finddialog.moc"
