#include "TestApp.h"

#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

// The real program, started as its own process, told by the system that the session ends: it
// keeps the editor's text in the recovery copy and leaves cleanly instead of being killed.
class tst_SessionSignal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void terminationSignalWritesRecoveryCopy_data();
    void terminationSignalWritesRecoveryCopy();

private:
    QString m_program;
};

void tst_SessionSignal::initTestCase()
{
    // The test programs are built one folder below the program.
    m_program = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../pyx-dudor"));
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program + " is not built"));
}

void tst_SessionSignal::terminationSignalWritesRecoveryCopy_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("idleMs"); // how long the window runs before the signal
    QTest::newRow("SIGTERM") << int(SIGTERM) << 1000;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 1000;
    QTest::newRow("SIGTERM while starting up") << int(SIGTERM) << 0;
}

void tst_SessionSignal::terminationSignalWritesRecoveryCopy()
{
    QFETCH(int, signal);
    QFETCH(int, idleMs);
    TempAppFolder folder;
    static const char raw[] = "first line, \"quoted\"\r\nsecond\nthird\r\xe9nd";
    const QByteArray text(raw, sizeof(raw) - 1);
    const QString document = folder.write(QStringLiteral("docs/letter.txt"), text);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYX_DUDOR_HOME"), folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(m_program, {document});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

    // The document folder is made after the signal handlers are in place, so from then on a signal
    // must end the program the same way, even before the document is loaded and the window shown.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(AppPaths::DocumentFolder()).isDir(), 20000);
    QTest::qWait(idleMs);
    QCOMPARE(program.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder(QStringLiteral("bu_.tmp"))), text);
    QCOMPARE(modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Errors"),
                                     QStringLiteral("BadUnload")),
             QStringLiteral("1"));
    QCOMPARE(TempAppFolder::read(document), text);
}

QTEST_GUILESS_MAIN(tst_SessionSignal)
#include "tst_sessionsignal.moc"
