#include "RunningApp.h"

#include "app/Startup.h"
#include "documents/Document.h"
#include "documents/JournalFile.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <ctime>

// The program killed (SIGKILL) at random moments while edits are made to a document: inserts and
// deletes anywhere, across line ends, with bytes that are not UTF-8, in a small document and in one
// of a few megabytes. Each time, the next start offers the unsaved edits back, and Yes gives
// exactly the text as it was at a moment no earlier than a tenth of a second before the kill: never
// a text that never existed, and never one older than that.
class tst_KilledJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileEditingGivesBackRecentText_data();
    void killedWhileEditingGivesBackRecentText();
};

namespace {

const QLatin1String kEditArgument("--edit-in-a-loop");
constexpr int kKills = 8;
constexpr int kMinDelayMs = 200;
constexpr int kMaxDelayMs = 2500;
// How much before the kill an edit may still be missing from what is recovered: the journal hands
// each record to the kernel at once (only the sync to disk waits), so an edit is lost to a kill only
// while its record is on its way to the journal's thread; a tenth of a second is room for a busy
// machine.
constexpr qint64 kMayLoseMs = 100;

qint64 monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Line ends of all kinds and bytes that are not UTF-8, so that edits cut through all of them.
QByteArray document(int size)
{
    static const QByteArray pieces[] = {"plain words ", "\r\n", "caf\xe9 ", "\n", "\xc3\xa9t\xc3\xa9 ", "\r",
                                        "\xff\xfe ", "tab\there "};
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += pieces[i % 8] + QByteArray::number(i);
    return text;
}

// One state of the text during a run: its hash, and when the edit that made it was about to go in.
struct State
{
    quint64 hash = 0;
    qint64 atMs = 0;
};

// The helper: the real program on the document, editing it until it is killed. Before each edit
// it prints the number, hash and time of the text the edit makes, so that whatever the kill
// leaves, the test knows every text that existed.
int editInALoop(const QString& folder, const QString& path, quint32 seed)
{
    AppPaths::SetApplicationFolder(folder);
    modMain::SetMessageResponder([](const modMain::MessageRequest&) -> short { return modMain::vbNo; });
    frmMain form;
    if (!modMain::StartUp(form, path) || form.document().Path() != path)
        return 2;
    QsciScintilla* sci = form.rtfMain->editorWidget();
    QByteArray shadow = form.rtfMain->TextBytes();
    QRandomGenerator random(seed);
    static const QByteArray inserts[] = {"x", "\r\n", "\n", "\xe9", "\xc3\xa9", "\r", "word ", "\xc3", "\x80\x80"};
    for (qint64 k = 1;; ++k) {
        const qint64 size = shadow.size();
        const bool remove = size > 0 && random.bounded(3) == 0;
        const qint64 at = qint64(random.bounded(quint32(size + 1)));
        if (remove) {
            const qint64 length = qMin<qint64>(size - at, 1 + random.bounded(4));
            shadow.remove(at, length);
            std::printf("%lld %llu %lld\n", static_cast<long long>(k),
                        static_cast<unsigned long long>(JournalFile::ContentHash(shadow)),
                        static_cast<long long>(monotonicMs()));
            std::fflush(stdout);
            sci->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(at), long(length));
        } else {
            const QByteArray& bytes = inserts[random.bounded(9)];
            shadow.insert(at, bytes);
            std::printf("%lld %llu %lld\n", static_cast<long long>(k),
                        static_cast<unsigned long long>(JournalFile::ContentHash(shadow)),
                        static_cast<long long>(monotonicMs()));
            std::fflush(stdout);
            sci->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), bytes.constData());
        }
        QCoreApplication::processEvents();
        if (form.rtfMain->TextView() != QByteArrayView(shadow))
            return 3;
        QThread::msleep(3);
    }
}

} // namespace

void tst_KilledJournal::killedWhileEditingGivesBackRecentText_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("a small document") << 1024;
    QTest::newRow("a document of 3 MB") << 3 * 1024 * 1024;
}

void tst_KilledJournal::killedWhileEditingGivesBackRecentText()
{
    QFETCH(int, size);
    const QByteArray base = document(size);
    const quint32 seed = qEnvironmentVariableIsSet("PYX_FAULT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PYX_FAULT_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set PYX_FAULT_SEED to repeat it)", seed);
    QRandomGenerator random(seed);

    for (int kill = 0; kill < kKills; ++kill) {
        RunningApp app;
        const QString path = app.folder.write(QStringLiteral("docs/notes.txt"), base);
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QCoreApplication::applicationFilePath(),
                     {kEditArgument, app.folder.path(), path, QString::number(random.generate())});
        QVERIFY(helper.waitForStarted(30000));
        // The first edit is the start of the run.
        QByteArray output;
        while (!output.contains('\n') && helper.state() != QProcess::NotRunning) {
            helper.waitForReadyRead(60000);
            output += helper.readAllStandardOutput();
        }
        QVERIFY2(output.contains('\n'), qPrintable(QStringLiteral("the helper made no edit (exit code %1)")
                                                       .arg(helper.exitCode())));
        const int delay = kMinDelayMs + int(random.bounded(kMaxDelayMs - kMinDelayMs));
        QTest::qSleep(delay);
        QVERIFY2(helper.state() == QProcess::Running, "the helper stopped before it was killed");
        const qint64 killedAt = monotonicMs();
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));
        output += helper.readAllStandardOutput();

        // Every text that existed: the base, then one per announced edit.
        const quint64 shownBase = JournalFile::ContentHash(ShownText(base));
        QHash<quint64, qint64> edits{{shownBase, 0}};
        QList<State> states{State{shownBase, 0}};
        for (const QByteArray& line : output.left(output.lastIndexOf('\n')).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            QCOMPARE(fields.size(), 3);
            states.append(State{fields.at(1).toULongLong(), fields.at(2).toLongLong()});
            edits.insert(states.last().hash, states.size() - 1);
        }
        // The last edit made longer ago than the journal may lose.
        qint64 mustHave = 0;
        for (qint64 k = 1; k < states.size(); ++k)
            if (states.at(k).atMs <= killedAt - kMayLoseMs)
                mustHave = k;

        // The next start offers the edits; Yes gives the text back.
        app.messages.answer(modMain::vbYes);
        QVERIFY(app.start(path));
        const QByteArray recovered = app.form().rtfMain->TextBytes();
        const quint64 hash = JournalFile::ContentHash(recovered);
        const QString where = QStringLiteral("kill %1, %2 ms after the first edit, %3 edits announced, "
                                             "edit %4 made more than %5 ms before the kill")
                                  .arg(kill)
                                  .arg(delay)
                                  .arg(states.size() - 1)
                                  .arg(mustHave)
                                  .arg(kMayLoseMs);
        QVERIFY2(edits.contains(hash), qPrintable(where + QStringLiteral(": the text recovered never existed")));
        const qint64 got = edits.value(hash);
        QVERIFY2(got >= mustHave, qPrintable(where + QStringLiteral(": recovered only up to edit %1").arg(got)));
        QCOMPARE(app.form().rtfMain->IsModified(), got > 0);
        if (got > 0)
            QVERIFY(app.messages.prompts().first().contains(QStringLiteral("were never saved")));
        // The file itself was never written.
        QCOMPARE(TempAppFolder::read(path), base);
    }
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments.at(1) == kEditArgument)
        return editInALoop(arguments.at(2), arguments.at(3), arguments.at(4).toUInt());

    tst_KilledJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedjournal.moc"
