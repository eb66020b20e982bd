#include "DesktopTestBed.h"

#include <QTest>

using namespace e2e;

// Files shown as their bytes, on a real display: the notice that says why comes once as the file
// opens and Esc dismisses it; a save of typed text among bytes that are no UTF-8 text asks first,
// Esc writes nothing and keeps the text, Return writes it.
class tst_E2eBytesAsRead : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PYX_START_DESKTOP(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }
    void noticeAndSaveQuestionWithKeys_data();
    void noticeAndSaveQuestionWithKeys();
};

void tst_E2eBytesAsRead::noticeAndSaveQuestionWithKeys_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asks"); // a save of typed text asks first
    QTest::newRow("UTF-8 with a stray byte") << QString::fromUtf8("Grüße, world\n").toUtf8() + "\xff" << false;
    QTest::newRow("UTF-16 with an odd length") << QByteArray("h\0e\0l\0l\0o\0!", 11) << true;
    QTest::newRow("no text") << QByteArray("\x7f" "ELF\x02\x01\0\0\0\0\0\0\0\0\x03\0data", 20) << true;
}

void tst_E2eBytesAsRead::noticeAndSaveQuestionWithKeys()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asks);
    const QString doc = m_home->write(QStringLiteral("doc.bin"), bytes);
    DesktopProgram& program = launch({doc});
    // The notice, whose title is the program's name alone (the main window's names its file).
    const QString notice = program.waitForWindow(QStringLiteral("Pyx Dudor"));
    QVERIFY2(!notice.isEmpty(), "no notice came as the file opened");
    program.key(notice, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(notice));
    const QString main = program.waitForWindow(QStringLiteral("Pyx Dudor \\[ doc\\.bin \\] .*"));
    QVERIFY(!main.isEmpty());
    QVERIFY(program.waitForWindow(QStringLiteral("Pyx Dudor"), {main}, 1000).isEmpty());

    for (int attempt = 0; attempt < 3; ++attempt) {
        program.type(main, QStringLiteral("x"));
        if (program.waitForCaptionMatching(main, QStringLiteral(".*Col: 1 .*"), 1500))
            break;
    }
    program.key(main, QStringLiteral("ctrl+s"));
    if (asks) {
        // Esc: nothing written, the typed text kept; the next save asks again.
        QString question = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
        QVERIFY2(!question.isEmpty(), "the save did not ask");
        program.key(question, QStringLiteral("Escape"));
        QVERIFY(program.waitForWindowGone(question));
        QTest::qWait(300);
        QCOMPARE(ReadFile(doc), bytes);

        program.key(main, QStringLiteral("ctrl+s"));
        question = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
        QVERIFY2(!question.isEmpty(), "the typed text was lost: the save did not ask again");
        program.key(question, QStringLiteral("Return"));
        QVERIFY(program.waitForWindowGone(question));
    }
    QVERIFY2(WaitForFile(doc, "x" + bytes), ReadFile(doc).toHex().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

QTEST_MAIN(tst_E2eBytesAsRead)
#include "tst_e2e_bytesasread.moc"
