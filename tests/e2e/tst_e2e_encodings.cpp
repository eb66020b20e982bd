#include "DesktopTestBed.h"

#include <QTest>

#include <memory>

using namespace e2e;

// Files in 8-bit and UTF-16 encodings on a real display: a character typed with the keyboard is
// written in the file's own encoding, and a save without an edit gives the same bytes.
class tst_E2eEncodings : public QObject, private DesktopTestBed
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { beginTest(); }
    void cleanup() { endTest(); }
    void typedCharacterLandsInTheFilesEncoding_data();
    void typedCharacterLandsInTheFilesEncoding();
    void characterTheEncodingCannotHoldAsksBeforeSaving();
    void refusedReopenAndConvertAreDismissedWithKeys();

private:
    // Menu keys go slowly enough for each menu to open.
    static constexpr int kMenuKeyDelayMs = 150;
};

void tst_E2eEncodings::initTestCase()
{
    PYX_START_DESKTOP();
}

void tst_E2eEncodings::typedCharacterLandsInTheFilesEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved"); // after "é" typed at the start
    QTest::newRow("Latin-1") << QByteArray("caf\xe9\n") << QByteArray("\xe9" "caf\xe9\n");
    QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfeo\0k\0", 6) << QByteArray("\xff\xfe\xe9\0o\0k\0", 8);
}

void tst_E2eEncodings::typedCharacterLandsInTheFilesEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    const QString doc = m_home->write(QStringLiteral("doc.txt"), bytes);
    DesktopProgram& program = launch({doc});
    const QString main = program.waitForWindow(QStringLiteral("Pyx Dudor \\[ doc\\.txt \\] .*"));
    QVERIFY(!main.isEmpty());

    program.key(main, QStringLiteral("ctrl+s"));
    QTest::qWait(300);
    QCOMPARE(ReadFile(doc), bytes);
    // A key that the keyboard map lacks is mapped for the moment it is typed; the window may still
    // be learning the new map the first time, so the caret's column says when it arrived.
    for (int attempt = 0; attempt < 3; ++attempt) {
        program.type(main, QString::fromUtf8("é"));
        if (program.waitForCaptionMatching(main, QStringLiteral(".*Col: 1 .*"), 1500))
            break;
    }
    program.key(main, QStringLiteral("ctrl+s"));
    QVERIFY2(WaitForFile(doc, saved), ReadFile(doc).toHex().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

// A character Latin-1 cannot hold: the save asks whether to save as UTF-8. Esc answers No and
// writes nothing; Enter takes the default, Yes, and the file becomes UTF-8.
void tst_E2eEncodings::characterTheEncodingCannotHoldAsksBeforeSaving()
{
    const QByteArray bytes("caf\xe9\n");
    const QString doc = m_home->write(QStringLiteral("doc.txt"), bytes);
    DesktopProgram& program = launch({doc});
    const QString main = program.waitForWindow(QStringLiteral("Pyx Dudor \\[ doc\\.txt \\] .*"));
    QVERIFY(!main.isEmpty());
    for (int attempt = 0; attempt < 3; ++attempt) {
        program.type(main, QString::fromUtf8("ж"));
        if (program.waitForCaptionMatching(main, QStringLiteral(".*Col: 1 .*"), 1500))
            break;
    }

    program.key(main, QStringLiteral("ctrl+s"));
    QString question = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
    QVERIFY(!question.isEmpty());
    program.key(question, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(question));
    QTest::qWait(300);
    QCOMPARE(ReadFile(doc), bytes);

    program.key(main, QStringLiteral("ctrl+s"));
    question = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
    QVERIFY(!question.isEmpty());
    program.key(question, QStringLiteral("Return"));
    QVERIFY(program.waitForWindowGone(question));
    const QByteArray utf8 = QByteArray("\xd0\xb6") + "caf\xc3\xa9\n";
    QVERIFY2(WaitForFile(doc, utf8), ReadFile(doc).toHex().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

// Tools > Reopen with Encoding > UTF-8 on a file that is not UTF-8, and Tools > Convert to
// Encoding > Windows-1252 on text it cannot hold, reached with the keyboard: each is refused in a
// message box, which Return and Esc dismiss, and neither changes the text or the file.
void tst_E2eEncodings::refusedReopenAndConvertAreDismissedWithKeys()
{
    const QByteArray bytes("caf\xe9\n");
    const QString doc = m_home->write(QStringLiteral("doc.txt"), bytes);
    DesktopProgram& program = launch({doc});
    const QString main = program.waitForWindow(QStringLiteral("Pyx Dudor \\[ doc\\.txt \\] .*"));
    QVERIFY(!main.isEmpty());

    // Tools: Autosave, Convert File, Reopen with Encoding, Convert to Encoding; in each of the two,
    // the groups, Unicode first (UTF-8 first) and Western European second (Windows-1252 first).
    program.key(main, QStringLiteral("alt+t Down Down Right Right Return"), kMenuKeyDelayMs);
    QString refusal = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
    QVERIFY2(!refusal.isEmpty(), "Reopen with Encoding > UTF-8 was not refused");
    program.key(refusal, QStringLiteral("Escape"));
    QVERIFY(program.waitForWindowGone(refusal));

    // Cyrillic, which Windows-1252 cannot hold (the document is in it already: UTF-8 to it first).
    for (int attempt = 0; attempt < 3; ++attempt) {
        program.type(main, QString::fromUtf8("ж"));
        if (program.waitForCaptionMatching(main, QStringLiteral(".*Col: 1 .*"), 1500))
            break;
    }
    program.key(main, QStringLiteral("alt+t Down Down Down Right Down Right Return"), kMenuKeyDelayMs);
    refusal = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
    QVERIFY2(!refusal.isEmpty(), "Convert to Encoding > Windows-1252 was not refused");
    // Return on a box with OK alone; on any other box it would go on to a command (a save).
    program.key(refusal, QStringLiteral("Return"));
    QVERIFY(program.waitForWindowGone(refusal));
    QVERIFY(program.waitForWindow(QStringLiteral(".*"), {main}, 1000).isEmpty());
    QCOMPARE(ReadFile(doc), bytes);

    // The text typed is still there, unsaved: Ctrl+S asks whether to save it as UTF-8.
    program.key(main, QStringLiteral("ctrl+s"));
    const QString question = program.waitForWindow(QStringLiteral("Pyx Dudor"), {main});
    QVERIFY(!question.isEmpty());
    program.key(question, QStringLiteral("Return"));
    QVERIFY2(WaitForFile(doc, QByteArray("\xd0\xb6") + "caf\xc3\xa9\n"), ReadFile(doc).toHex().constData());
    program.key(main, QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForCleanExit(), "the program did not end cleanly");
}

QTEST_MAIN(tst_E2eEncodings)
#include "tst_e2e_encodings.moc"
