/*
 * Tests the auto-save interval dialog against the settings of a fresh RunningApp in each row, so a
 * value written in one row never reaches the next. Each test writes or leaves out an AutoSaveMins
 * line, then builds frmAutoSaveInterval, which reads the setting as it is constructed. Apply, a
 * click on the Apply label or a key then either stores the typed text and closes the dialog as
 * accepted, or shows one fixed error prompt and leaves the dialog open. The checks look at the
 * combo box, the stored setting, the recorded message boxes and the error log.
 */
#include "RunningApp.h"

#include "editing/frmAutoSaveInterval.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The auto-save interval dialog: what it shows from the settings, its list, and what Apply
// accepts, stores and refuses.
class tst_AutoSaveInterval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervalDialogShowsStoredInterval_data();
    void intervalDialogShowsStoredInterval();
    void intervalDialogApply_data();
    void intervalDialogApply();
    void keysOfTheDialog_data();
    void keysOfTheDialog();
};

namespace {
// Reads the program's error log as UTF-8, so a test can prove that a refused value left no trace
// there.
QString logText()
{
    return QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath()));
}
} // namespace

void tst_AutoSaveInterval::intervalDialogShowsStoredInterval_data()
{
    // A null array writes no AutoSaveMins line at all (see the isNull check below), which is not
    // the same as an empty value.
    QTest::addColumn<QByteArray>("stored"); // null: no key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("no key") << QByteArray() << "5"
                            << "5";
    // 1099 is handled like an absent key: the box shows 5 and the setting reads back 5 afterwards.
    QTest::newRow("1099 counts as missing") << QByteArray("1099") << "5"
                                            << "5";
    QTest::newRow("10") << QByteArray("10") << "10"
                        << "10";
    QTest::newRow("60") << QByteArray("60") << "60"
                        << "60";
    // What the auto-save tick counts with, whatever an older copy stored.
    QTest::newRow("2.5 is counted as 5") << QByteArray("2.5") << "5"
                                         << "2.5";
    // For 2.5 and -3 the box shows 5, yet the stored text is read back unchanged, so construction
    // does not rewrite a value it refuses to show.
    QTest::newRow("-3 is counted as 5") << QByteArray("-3") << "5"
                                        << "-3";
}

void tst_AutoSaveInterval::intervalDialogShowsStoredInterval()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, storedAfter);
    RunningApp app;
    if (!stored.isNull())
        app.settingsFile("[Settings]\r\nAutoSaveMins=" + stored + "\r\n");
    frmAutoSaveInterval dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Autosave Interval"));
    QCOMPARE(dialog.txtMins->currentText(), shown);
    // Constructing the dialog is checked against the settings as well as the box, which separates
    // what is shown from what stays stored.
    QCOMPARE(app.setting("Settings", "AutoSaveMins"), storedAfter);
    QStringList items;
    for (int i = 0; i < dialog.txtMins->count(); ++i)
        items << dialog.txtMins->itemText(i);
    // Sixteen fixed entries, 1 to 5 and then steps of 5 up to 60; keysOfTheDialog relies on this
    // count staying 16.
    QCOMPARE(items, (QStringList{"1", "2", "3", "4", "5", "10", "15", "20", "25", "30", "35", "40", "45",
                                 "50", "55", "60"}));
    QStringList labels;
    // Labels are found by their text among all child QLabels, so object names and layout order
    // play no part.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY(
        labels.contains("By default, the autosave feature is run every 5 minutes when enabled. To change the "
                        "interval, enter a new value below (minimum: 1 min)."));
    QVERIFY(labels.contains("Interval:"));
    QVERIFY(labels.contains("Minutes"));
    // lblApply is a label, not a button; intervalDialogApply clicks it with the mouse.
    QCOMPARE(dialog.lblApply->text(), QStringLiteral("Apply"));
}

void tst_AutoSaveInterval::intervalDialogApply_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick"); // a click on the Apply label, else Apply() itself
    QTest::addColumn<bool>("accepted");
    // Only whole numbers of at least 1 written in plain digits pass: "1" is the lowest accepted
    // value, while "1e1", "nan" and "inf" are refused even though a floating-point parser would
    // read them.
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("0.0") << "0.0" << false << false;
    QTest::newRow("letters") << "abc" << false << false;
    QTest::newRow("nan is no number") << "nan" << false << false;
    QTest::newRow("inf is no number") << "inf" << false << false;
    QTest::newRow("empty, clicked") << "" << true << false;
    QTest::newRow("7") << "7" << false << true;
    QTest::newRow("7, clicked") << "7" << true << true;
    QTest::newRow("2.5 is no whole number") << "2.5" << false << false;
    QTest::newRow("-3 is less than 1") << "-3" << false << false;
    QTest::newRow("1e1 is no whole number") << "1e1" << false << false;
    QTest::newRow("1") << "1" << false << true;
}

void tst_AutoSaveInterval::intervalDialogApply()
{
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(bool, accepted);
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoSaveMins=5\r\n");
    frmAutoSaveInterval dialog(nullptr);
    dialog.show();
    // The label must be on screen before QTest::mouseClick can reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // setEditText puts the text in the editable box without adding it to the list.
    dialog.txtMins->setEditText(typed);

    if (byClick)
        QTest::mouseClick(dialog.lblApply, Qt::LeftButton);
    else
        dialog.Apply();
    // An accepted value is stored exactly as typed; a refused one leaves the 5 written above in
    // place.
    QCOMPARE(app.setting("Settings", "AutoSaveMins"), accepted ? typed : QStringLiteral("5"));
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(app.messages.shown().isEmpty());
        return;
    }
    const QString error =
        QStringLiteral("Error: Invalid characters detected.\r\n\r\nValue must be numeric only");
    // Every refusal gives this single prompt, whether the text was empty, letters, a fraction or a
    // negative number.
    QCOMPARE(app.messages.prompts(), QStringList{error});
    QCOMPARE(app.messages.shown().first().style, 48);
    QCOMPARE(app.messages.shown().first().title, QStringLiteral("Pyx Dudor"));
    // The prompt is not logged, and the log file is checked too, in case the message recorder and
    // the file disagree.
    QVERIFY(!app.messages.shown().first().logged);
    QVERIFY(!logText().contains("Invalid characters"));
    // The refused text stays in the box so it can be corrected.
    QCOMPARE(dialog.txtMins->currentText(), typed);
}

void tst_AutoSaveInterval::keysOfTheDialog_data()
{
    QTest::addColumn<QList<int>>("keys"); // pressed in turn on the widget with the focus
    QTest::addColumn<bool>("applied");
    // Return or Enter typed in the box applies; Tab moves the focus to the Apply label, which
    // applies on Space or Return; Esc cancels from either place.
    QTest::newRow("Return in the box") << QList<int>{Qt::Key_Return} << true;
    QTest::newRow("Enter in the box") << QList<int>{Qt::Key_Enter} << true;
    QTest::newRow("Tab to Apply, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true;
    QTest::newRow("Tab to Apply, Return") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true;
    QTest::newRow("Esc") << QList<int>{Qt::Key_Escape} << false;
    QTest::newRow("Tab to Apply, Esc") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << false;
}

void tst_AutoSaveInterval::keysOfTheDialog()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, applied);
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoSaveMins=5\r\n");
    frmAutoSaveInterval dialog(nullptr);
    dialog.show();
    // Key clicks go to the focus widget, so the window must be active and not just exposed.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.txtMins);
    // Selecting the stored 5 first makes typing "7" replace it; without this the box would read
    // "57".
    dialog.txtMins->lineEdit()->selectAll();
    QTest::keyClicks(dialog.txtMins, "7");
    QCOMPARE(dialog.txtMins->currentText(), QStringLiteral("7"));
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(app.setting("Settings", "AutoSaveMins"), applied ? QStringLiteral("7") : QStringLiteral("5"));
    // Applying and cancelling both close the dialog; only result() tells them apart.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(applied ? QDialog::Accepted : QDialog::Rejected));
    // What was typed is not added to the list.
    QCOMPARE(dialog.txtMins->count(), 16);
    QVERIFY(app.messages.shown().isEmpty());
}

QTEST_MAIN(tst_AutoSaveInterval)
#include "tst_autosaveinterval.moc"
