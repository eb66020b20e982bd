/*
 * Tests ShowMessage: the layout of its error-log lines, which styles get logged and in what order,
 * and that an unwritable log does not stop the message. It also checks the answers a real
 * QMessageBox gives for keys and buttons, and what happens at session end. Tests using
 * ScriptedMessages script the answer and inspect what would have been shown. The others open the
 * real box and drive it through onceBoxIsOpen.
 */
#include "TestApp.h"

#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"
#include "settings/ShowMessage.h"

#include <QApplication>
#include <QDir>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {
// Runs action on the message box once it is open (its own event loop running).
void onceBoxIsOpen(const std::function<void(QMessageBox*)>& action)
{
    // A zero-delay timer fires only once an event loop runs, which here is the box's own loop
    // inside ShowMessage, so the box is the active modal widget by then. QVERIFY inside the lambda
    // only leaves the lambda.
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        action(box);
    });
}
} // namespace

class tst_ShowMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logLineLayout_data();
    void logLineLayout();
    void whatIsLogged_data();
    void whatIsLogged();
    void linesAppendOldestFirst();
    void unwritableLogStillShowsTheMessage();
    void realBoxAnswers_data();
    void realBoxAnswers();
    void sessionEndClosesTheBoxAndShowsNoMore();
};

void tst_ShowMessage::logLineLayout_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QByteArray>("line");
    // The stamp is padded to the next 14-column zone: a 16-character stamp gets 12 spaces to
    // column 28, and a 1-character stamp gets 13 spaces to column 14.
    QTest::newRow("stamp padded to the next zone")
        << "12/12/2026 10:00" << "hello" << QByteArray("12/12/2026 10:00            hello\r\n");
    QTest::newRow("stamp filling a zone exactly moves on a whole zone")
        << "12345678901234" << "x" << QByteArray("12345678901234              x\r\n");
    // Each CRLF pair becomes one tab, so the blank line gives two tabs, while a lone CR or LF is
    // kept as is.
    QTest::newRow("line breaks become tabs")
        << "t" << "first\r\n\r\nsecond" << QByteArray("t             first\t\tsecond\r\n");
    QTest::newRow("lone CR and LF stay") << "t" << "a\rb\nc" << QByteArray("t             a\rb\nc\r\n");
}

void tst_ShowMessage::logLineLayout()
{
    QFETCH(QString, stamp);
    QFETCH(QString, prompt);
    QTEST(modMain::FormatLogLine(stamp, prompt), "line");
}

void tst_ShowMessage::whatIsLogged_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("logIt");
    QTest::addColumn<bool>("logged");
    // Critical messages are logged even without LogIt; question and exclamation styles are logged
    // only with it.
    QTest::newRow("critical without LogIt") << 16 << false << true;
    QTest::newRow("question without LogIt") << 36 << false << false;
    QTest::newRow("exclamation without LogIt") << 48 << false << false;
    QTest::newRow("exclamation with LogIt") << 48 << true << true;
    QTest::newRow("information with LogIt") << 64 << true << true;
}

void tst_ShowMessage::whatIsLogged()
{
    QFETCH(int, style);
    QFETCH(bool, logIt);
    QFETCH(bool, logged);
    TempAppFolder folder;
    ScriptedMessages messages;
    messages.answer(modMain::vbYes);
    QCOMPARE(modMain::ShowMessage("the message", style, "Pyx Dudor", QString(), 0, logIt), short(modMain::vbYes));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().style, style);
    QCOMPARE(TempAppFolder::read(AppPaths::ErrorLogPath()).contains("the message"), logged);
}

void tst_ShowMessage::linesAppendOldestFirst()
{
    TempAppFolder folder;
    ScriptedMessages messages;
    modMain::ShowMessage("first", 48, "Pyx Dudor", QString(), 0, true);
    modMain::ShowMessage("second", 48, "Pyx Dudor", QString(), 0, true);
    // Splitting at LF turns two CRLF-ended lines into three parts, the last empty, proving the
    // second line was appended after the first.
    const QList<QByteArray> lines = TempAppFolder::read(AppPaths::ErrorLogPath()).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).endsWith("first\r"));
    QVERIFY(lines.at(1).endsWith("second\r"));
    QVERIFY(lines.at(2).isEmpty());
}

void tst_ShowMessage::unwritableLogStillShowsTheMessage()
{
    TempAppFolder folder;
    // A folder where the log should be: it cannot be opened for writing, whoever runs the test.
    QVERIFY(QDir().mkpath(AppPaths::ErrorLogPath()));
    ScriptedMessages messages;
    QCOMPARE(modMain::ShowMessage("still shown", 16, "Pyx Dudor"), short(modMain::vbOK));
    QCOMPARE(messages.prompts(), QStringList("still shown"));
}

void tst_ShowMessage::realBoxAnswers_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("how"); // a key, "close box" or a button
    QTest::addColumn<int>("answer");
    // Style 35 offers Yes, No and Cancel, so Esc and the close box give Cancel. Style 36 has no
    // Cancel, so Esc gives No.
    QTest::newRow("save question, Esc cancels") << 35 << "Esc" << int(modMain::vbCancel);
    QTest::newRow("save question, close box cancels") << 35 << "close box" << int(modMain::vbCancel);
    QTest::newRow("save question, Enter is Yes") << 35 << "Enter" << int(modMain::vbYes);
    QTest::newRow("save question, No button") << 35 << "No" << int(modMain::vbNo);
    QTest::newRow("yes or no, Esc is No") << 36 << "Esc" << int(modMain::vbNo);
    QTest::newRow("a notice, Esc is OK") << 48 << "Esc" << int(modMain::vbOK);
}

// The real message box, its own event loop running, answered with keys.
void tst_ShowMessage::realBoxAnswers()
{
    QFETCH(int, style);
    QFETCH(QString, how);
    QFETCH(int, answer);
    TempAppFolder folder;
    // Clears any ended state left from another test, which would stop the box from opening.
    SessionEnd::SetEnded(false);
    onceBoxIsOpen([how](QMessageBox* box) {
        if (how == "close box")
            box->close();
        else if (how == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::No)->click();
    });
    // ShowMessage blocks in the box's loop until the timer callback answers it.
    QCOMPARE(modMain::ShowMessage("Would you like to save your work first?", style, "Pyx Dudor"), short(answer));
}

void tst_ShowMessage::sessionEndClosesTheBoxAndShowsNoMore()
{
    TempAppFolder folder;
    SessionEnd::SetEnded(false);
    bool boxWasOpen = false;
    onceBoxIsOpen([&boxWasOpen](QMessageBox*) {
        boxWasOpen = true;
        SessionEnd::SetEnded(true);
        SessionEnd::CloseOpenDialogs();
    });
    // Ending the session while the box is open makes ShowMessage return vbCancel and leaves no
    // modal widget.
    QCOMPARE(modMain::ShowMessage("question", 36, "Pyx Dudor"), short(modMain::vbCancel));
    QVERIFY(boxWasOpen);
    QVERIFY(!QApplication::activeModalWidget());

    // From then on no box opens and nothing is answered for the person.
    ScriptedMessages messages;
    messages.answer(modMain::vbYes);
    QCOMPARE(modMain::ShowMessage("another", 36, "Pyx Dudor"), short(modMain::vbCancel));
    QVERIFY(messages.shown().isEmpty());
    // Resets the state so later tests can show boxes again.
    SessionEnd::SetEnded(false);
}

QTEST_MAIN(tst_ShowMessage)
#include "tst_showmessage.moc"
