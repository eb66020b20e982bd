#include "FindSession.h"

#include <QApplication>
#include <QPointer>

// Find and Replace from the keyboard alone: the focus order, Enter, Esc, the access keys, and
// Space or Enter on the command with the focus.
class tst_FindKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusOrder();
    void enterSearches_data();
    void enterSearches();
    void accessKeys_data();
    void accessKeys();
    void spaceOrEnterRunsTheFocusedCommand_data();
    void spaceOrEnterRunsTheFocusedCommand();
    void escapeCloses();
};

void tst_FindKeys::focusOrder()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "text"));
    frmFind& d = s.dialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), d.Text1);
    // Disabled commands are passed over.
    const QList<QWidget*> order{d.Text2, d.Check1, d.Check2, d.lblFind, d.lblFindNext, d.lblCancel, d.Text1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_FindKeys::enterSearches_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in Find what") << "Text1" << int(Qt::Key_Return);
    QTest::newRow("Enter in Replace with") << "Text2" << int(Qt::Key_Enter);
    QTest::newRow("Return on a check box") << "Check2" << int(Qt::Key_Return);
}

void tst_FindKeys::enterSearches()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two two"));
    frmFind& d = s.dialog();
    s.inputs("two");
    QWidget* in = d.findChild<QWidget*>(field);
    const auto enter = [&] { QTest::keyClick(in, Qt::Key(key)); };

    // Find first, then Find Next from the match on.
    enter();
    QCOMPARE(d.FoundPos, 4);
    QCOMPARE(s.editor().SelStart(), 4);
    QVERIFY(d.lblReplace->isEnabled());
    enter();
    QCOMPARE(d.FoundPos, 8);
    QVERIFY(s.messages().isEmpty());
    enter();
    QCOMPARE(d.FoundPos, -1);
    verifyMessage(s, "two not found in current document.", 64, "Search text not found", true);
    // Once nothing was found, Enter starts again from the top.
    s.app.messages.clear();
    enter();
    QCOMPARE(d.FoundPos, 4);
    // Another search text is searched for from the top, too.
    d.Text1->setText("one");
    enter();
    QCOMPARE(d.FoundPos, 0);
    QVERIFY(s.messages().isEmpty());
    QVERIFY(d.isVisible());
}

void tst_FindKeys::accessKeys_data()
{
    QTest::addColumn<int>("key"); // with Alt
    QTest::addColumn<QString>("outcome");
    QTest::newRow("Alt+F Find") << int(Qt::Key_F) << "found at 4";
    QTest::newRow("Alt+N Find Next") << int(Qt::Key_N) << "found at 8";
    QTest::newRow("Alt+R Replace") << int(Qt::Key_R) << "one 2 two";
    QTest::newRow("Alt+A Replace All") << int(Qt::Key_A) << "one 2 2";
    QTest::newRow("Alt+U Undo") << int(Qt::Key_U) << "one two two";
    QTest::newRow("Alt+W Find what") << int(Qt::Key_W) << "focus Text1";
    QTest::newRow("Alt+P Replace with") << int(Qt::Key_P) << "focus Text2";
    QTest::newRow("Alt+C Case sensitive") << int(Qt::Key_C) << "Check1 ticked";
    QTest::newRow("Alt+O Whole word only") << int(Qt::Key_O) << "Check2 ticked";
}

void tst_FindKeys::accessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, outcome);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two two"));
    frmFind& d = s.dialog();
    QVERIFY(s.activate());
    s.inputs("two", "2");
    // Find Next, Replace, Replace All and Undo need a match or a replace first.
    if (key == Qt::Key_N || key == Qt::Key_R || key == Qt::Key_A)
        QTest::keyClick(d.Text1, Qt::Key_F, Qt::AltModifier);
    if (key == Qt::Key_U)
        QTest::keyClick(d.Text1, Qt::Key_R, Qt::AltModifier);
    // Pressed from the check box, so that a key that only moves the focus shows.
    d.Check2->setFocus();
    QTest::keyClick(d.Check2, Qt::Key(key), Qt::AltModifier);
    if (outcome.startsWith("found at ")) {
        QCOMPARE(d.FoundPos, outcome.mid(9).toInt());
    } else if (outcome.startsWith("focus ")) {
        QCOMPARE(QApplication::focusWidget()->objectName(), outcome.mid(6));
    } else if (outcome.endsWith(" ticked")) {
        QTRY_VERIFY(d.findChild<QCheckBox*>(outcome.section(' ', 0, 0))->isChecked());
    } else {
        QCOMPARE(s.text(), outcome.toUtf8());
    }
    // A command run by its key leaves the keyboard where the person was.
    if (key == Qt::Key_F || key == Qt::Key_N)
        QCOMPARE(QApplication::focusWidget(), d.Check2);
}

void tst_FindKeys::spaceOrEnterRunsTheFocusedCommand_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void tst_FindKeys::spaceOrEnterRunsTheFocusedCommand()
{
    QFETCH(int, key);
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two two"));
    frmFind& d = s.dialog();
    QVERIFY(s.activate());
    s.inputs("two", "2");
    // On Find, the key runs Find; on Find Next, Find Next, never Find.
    d.lblFind->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.lblFind, Qt::Key(key));
    QCOMPARE(d.FoundPos, 4);
    d.lblFindNext->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.lblFindNext, Qt::Key(key));
    QCOMPARE(d.FoundPos, 8);
    // On Replace All, it replaces from the match on; on Undo, it puts the text back.
    d.lblReplaceAll->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.lblReplaceAll, Qt::Key(key));
    QCOMPARE(s.text(), QByteArray("one two 2"));
    verifyMessage(s, "1 item(s) replaced.", 64, "Done", true);
    d.lblUndo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.lblUndo, Qt::Key(key));
    QCOMPARE(s.text(), QByteArray("one two two"));
    // On Cancel, it closes.
    QPointer<frmFind> dialog = &d;
    d.lblCancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.lblCancel, Qt::Key(key));
    QVERIFY(!modFind::FindForm(s.form()));
    QTRY_VERIFY(dialog.isNull());
}

void tst_FindKeys::escapeCloses()
{
    FindSession s;
    QVERIFY(s.start("doc.txt", "one two"));
    QPointer<frmFind> d = &s.dialog();
    s.inputs("two");
    QTest::keyClick(d->Text1, Qt::Key_Escape);
    QVERIFY(!modFind::FindForm(s.form()));
    QTRY_VERIFY(d.isNull());
    QVERIFY(s.messages().isEmpty());
}

QTEST_MAIN(tst_FindKeys)
#include "tst_findkeys.moc"
