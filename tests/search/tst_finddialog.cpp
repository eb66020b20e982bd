// Mouse events go through the window, as the platform delivers them: to the widget under the
// pointer, and on to its parents when it does not take them.
#define QTEST_QPA_MOUSE_HANDLING

#include "FindSession.h"

#include "ui/Twips.h"

#include <QPushButton>

namespace {
const QColor kGrey(0xE0, 0xE0, 0xE0);
const QColor kBlue(0x00, 0x00, 0xFF);

// Pixel positions come from twips, so allow a pixel of rounding.
bool near(int pixels, double twips)
{
    return qAbs(pixels - Twips::ToPixels(twips)) <= 1;
}

QList<LabelButton*> labelButtons(frmFind& d)
{
    return {d.lblFind, d.lblFindNext, d.lblReplace, d.lblReplaceAll, d.lblUndo, d.lblCancel};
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
} // namespace

// The dialog as the person sees it: its layout in twips, its label buttons with their hover
// colours, the focus order, and its life from F3 to Cancel.
class tst_FindDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutInTwips_data();
    void layoutInTwips();
    void startsEmptyWithCommandsForTheMouseOnly();
    void hoverColours();
    void focusOrder();
    void enterStartsNoCommand();
    void reopeningBringsTheSameDialog();
    void cancelDiscardsTheDialog();
};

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
    QVERIFY(near(s.dialog().width(), 6015) && near(s.dialog().height(), 1230));
    const QWidget* control = s.dialog().findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect g = control->geometry();
    QVERIFY2(near(g.x(), twips.x()) && near(g.y(), twips.y()) && near(g.width(), twips.width()) &&
                 near(g.height(), twips.height()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 px")
                            .arg(name)
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())));
}

void tst_FindDialog::startsEmptyWithCommandsForTheMouseOnly()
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
    QCOMPARE(d.Check1->text(), QStringLiteral("Case sensitive"));
    QCOMPARE(d.Check2->text(), QStringLiteral("Whole word only"));
    QCOMPARE(d.Check2->palette().color(QPalette::Window), kGrey);
    QCOMPARE(d.FoundPos, 0);
    const QStringList captions{"Find", "Find Next", "Replace", "Replace All", "Undo", "Cancel"};
    const QList<bool> enabled{true, true, false, false, false, true};
    for (int i = 0; i < 6; ++i) {
        LabelButton* label = labelButtons(d).at(i);
        QCOMPARE(label->text(), captions.at(i));
        QCOMPARE(label->isEnabled(), enabled.at(i));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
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

void tst_FindDialog::focusOrder()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "text"));
    frmFind& d = s.dialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), d.Text1);
    const QList<QWidget*> order{d.Text2, d.Check1, d.Check2, d.Text1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_FindDialog::enterStartsNoCommand()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind& d = s.dialog();
    s.inputs("zebra", "x");
    for (QLineEdit* box : {d.Text1, d.Text2}) {
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(box, Qt::Key_Escape);
    }
    QVERIFY(s.messages().isEmpty());
    QCOMPARE(d.FoundPos, 0);
    QVERIFY(d.isVisible());
}

void tst_FindDialog::reopeningBringsTheSameDialog()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    frmFind* first = &s.dialog();
    s.inputs("two", "three", true);
    s.click(first->lblFind);
    modFind::ShowFindReplace(s.form());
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
    modFind::ShowFindReplace(s.form());
    frmFind& d = s.dialog();
    QVERIFY(d.Text1->text().isEmpty() && d.Text2->text().isEmpty());
    QCOMPARE(d.FoundPos, 0);
    // The undo record outlives the dialog, yet the new dialog's Undo starts disabled.
    QVERIFY(!s.undoRecord().isEmpty());
    QVERIFY(!d.lblReplace->isEnabled() && !d.lblReplaceAll->isEnabled() && !d.lblUndo->isEnabled());
}

QTEST_MAIN(tst_FindDialog)
#include "tst_finddialog.moc"
