#include "SaveLoop.h"

#include "TestApp.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// The program killed (SIGKILL) while it saves, again and again at random moments: a document of a
// few megabytes through Save, and the settings file through SaveSetting. Whenever it dies, each
// file on disk is whole: the text it held before the save that was under way, or the new text.
class tst_KilledSaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSavingLeavesOldOrNewText_data();
    void killedWhileSavingLeavesOldOrNewText();
    void lockLeftNamelessByKilledCopyDoesNotStopWrites();
};

namespace {

constexpr int kKills = 15;
// The kill comes this long at most after the first save of a run: several saves' worth, so that it
// lands in every part of one (writing, renaming, the backup copy, the settings).
constexpr int kMaxDelayMs = 400;
constexpr int kFillerKeys = 400;

const QString kApp = SaveLoop::kApp;

QString fillerKey(int i)
{
    return QStringLiteral("Key%1").arg(i);
}
QString fillerValue(int i)
{
    return QStringLiteral("value of key %1, which no save may lose").arg(i);
}

// What a run of the helper printed: the last version it reported written; -1 before the first.
qint64 lastAnnounced(const QByteArray& output)
{
    const QList<QByteArray> lines = output.left(output.lastIndexOf('\n')).split('\n');
    return lines.last().isEmpty() ? -1 : lines.last().toLongLong();
}

// The settings file must still read whole: a key no save touches, and the filler section.
void settingsFileWhole()
{
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "fH", "<lost>"), QStringLiteral("5265"));
    const QList<QStringList> rows = modSettings::GetAllSettings(kApp, "Filler");
    QCOMPARE(rows.size(), kFillerKeys);
    for (int i = 0; i < kFillerKeys; ++i)
        QCOMPARE(rows.at(i), (QStringList{fillerKey(i), fillerValue(i)}));
}

} // namespace

void tst_KilledSaves::killedWhileSavingLeavesOldOrNewText_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a document through Save") << "document";
    QTest::newRow("the settings file through SaveSetting") << "settings";
}

void tst_KilledSaves::killedWhileSavingLeavesOldOrNewText()
{
    QFETCH(QString, what);
    TempAppFolder app;
    const bool document = what == "document";
    const QString path = app.write("docs/big.txt", SaveLoop::DocumentVersion(0));
    QByteArray ini = "[Settings]\r\nfH=5265\r\n\r\n[Kill]\r\nCounter=0\r\n\r\n[Filler]\r\n";
    for (int i = 0; i < kFillerKeys; ++i)
        ini += (fillerKey(i) + "=" + fillerValue(i) + "\r\n").toUtf8();
    app.write("Pyx_Dudor.ini", ini);

    const quint32 seed = qEnvironmentVariableIsSet("PYX_FAULT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PYX_FAULT_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set PYX_FAULT_SEED to repeat it)", seed);
    QRandomGenerator random(seed);

    for (int kill = 0; kill < kKills; ++kill) {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList arguments = document ? QStringList{SaveLoop::kDocumentArgument, app.path(), path}
                                               : QStringList{SaveLoop::kSettingsArgument, app.path()};
        helper.start(QCoreApplication::applicationFilePath(), arguments);
        QByteArray output;
        while (!output.contains('\n') && helper.state() != QProcess::NotRunning) {
            helper.waitForReadyRead(60000);
            output += helper.readAllStandardOutput();
        }
        QVERIFY2(
            output.contains('\n'),
            qPrintable(QStringLiteral("the helper saved nothing (exit code %1)").arg(helper.exitCode())));
        const int delay = int(random.bounded(kMaxDelayMs));
        QTest::qSleep(delay);
        QVERIFY2(helper.state() == QProcess::Running, "the helper stopped before it was killed");
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));
        output += helper.readAllStandardOutput();
        // A helper that ended by itself found a save that failed or a setting that did not stick.
        QVERIFY2(helper.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the helper stopped with exit code %1").arg(helper.exitCode())));

        const qint64 saved = lastAnnounced(output);
        const QString where =
            QStringLiteral("kill %1, %2 ms after the first save, %3 saved").arg(kill).arg(delay).arg(saved);
        if (document) {
            const qint64 onDisk = SaveLoop::VersionOf(TempAppFolder::read(path));
            QVERIFY2(onDisk == saved || onDisk == saved + 1,
                     qPrintable(where +
                                QStringLiteral(": the document on disk is version %1 (-1: no whole version)")
                                    .arg(onDisk)));
            const qint64 backup =
                SaveLoop::VersionOf(TempAppFolder::read(AppPaths::InDocumentFolder("big.txt.pyxn")));
            QVERIFY2(backup == saved || backup == saved + 1,
                     qPrintable(where + QStringLiteral(": the backup copy is version %1").arg(backup)));
            QCOMPARE(modSettings::GetSetting(kApp, "RecentFile", "RecentFile1", "<lost>"), path);
        } else {
            const qint64 onDisk = modSettings::GetSetting(kApp, "Kill", "Counter", "-1").toLongLong();
            QVERIFY2(onDisk == saved || onDisk == saved + 1,
                     qPrintable(where + QStringLiteral(": Counter on disk is %1").arg(onDisk)));
        }
        settingsFileWhole();
        if (QTest::currentTestFailed())
            return;
    }
}

// A copy killed just after creating the settings lock, before it wrote its process id into it,
// leaves an empty lock file; the next copy's writes must not wait for it to go stale, or be dropped.
void tst_KilledSaves::lockLeftNamelessByKilledCopyDoesNotStopWrites()
{
    TempAppFolder app;
    app.write("Pyx_Dudor.ini", "[Settings]\r\nfH=5265\r\n");
    const QString lockPath = app.write("Pyx_Dudor.ini.lock", QByteArray());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3), QFileDevice::FileModificationTime));
    lock.close();

    modSettings::SaveSetting(kApp, "Settings", "Wordwrap", "1");
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "Wordwrap", "<lost>"), QStringLiteral("1"));
    QCOMPARE(modSettings::GetSetting(kApp, "Settings", "fH", "<lost>"), QStringLiteral("5265"));
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == SaveLoop::kDocumentArgument)
        return SaveLoop::SaveDocumentInALoop(arguments.at(2), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1) == SaveLoop::kSettingsArgument)
        return SaveLoop::SaveSettingsInALoop(arguments.at(2));

    tst_KilledSaves test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedsaves.moc"
