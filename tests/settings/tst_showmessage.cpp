#include "TestApp.h"

#include "app/AppPaths.h"
#include "settings/ShowMessage.h"

#include <QDir>
#include <QTest>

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
};

void tst_ShowMessage::logLineLayout_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("stamp padded to the next zone")
        << "12/12/2026 10:00" << "hello" << QByteArray("12/12/2026 10:00            hello\r\n");
    QTest::newRow("stamp filling a zone exactly moves on a whole zone")
        << "12345678901234" << "x" << QByteArray("12345678901234              x\r\n");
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

QTEST_MAIN(tst_ShowMessage)
#include "tst_showmessage.moc"
