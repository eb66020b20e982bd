/*
 * Drives auto-save on the real main window by firing its minute timer's timeout one tick at a
 * time, instead of waiting for real minutes. Saves are detected from the outside: a tick counts as
 * a save when the target file's inode changes and its bytes equal the editor's text. Each test
 * starts a RunningApp over a temporary folder, may seed the settings file first, and then checks
 * files, captions, shown messages and the error log after each tick. The expected schedules are
 * written as tick numbers: the first save comes at tick N, and each later one N+1 ticks after the
 * one before.
 */
#include "RunningApp.h"

#include "editing/frmAutoSaveInterval.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// Auto-save on the real main window, its minute clock driven tick by tick: when it saves, where
// the text goes, what a failing save tells the person, the switch, and the interval dialog.
class tst_AutoSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveSchedule_data();
    void saveSchedule();
    void savesExactTextWithSavingCaption();
    void withoutDocumentTheTextGoesToTempFile();
    void failedSaveIsShownOnceUntilASaveSucceeds_data();
    void failedSaveIsShownOnceUntilASaveSucceeds();
    void enabledSwitchKeepsTheCount();
    void intervalFromTheMenuCountsFromTheNextTick();
};

namespace {
// Old contents placed in the temp file, so the test can show that a tick overwrites it.
const QByteArray kStale("stale");

// One minute of the auto-save clock.
void tick(frmMain& form)
{
    // Emitting the timeout with a direct connection runs the auto-save slot synchronously, even
    // while the timer is stopped. A failed QVERIFY here returns only from this helper, but the
    // test is still recorded as failed.
    QVERIFY(QMetaObject::invokeMethod(form.tmrAuto, "timeout", Qt::DirectConnection));
}

// A save replaces the file with a new one: its identity tells each save apart.
quint64 inodeOf(const QString& path)
{
    // Zero-initialised so that a failed stat leaves nothing undefined.
    struct stat info {};
    // A missing file gives 0. So a target that is absent both before and after a tick never counts
    // as saved.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Runs the ticks numbered from..to and returns those at which the editor's text was written to
// target.
QList<int> savingTicks(frmMain& form, const QString& target, int from, int to)
{
    QList<int> saved;
    for (int i = from; i <= to; ++i) {
        const quint64 before = inodeOf(target);
        tick(form);
        // Both conditions are needed. A replaced file holding other bytes, or a matching file that
        // was not replaced, is not a save at that tick.
        if (inodeOf(target) != before && TempAppFolder::read(target) == form.rtfMain->TextBytes())
            saved << i;
    }
    return saved;
}

// Writes the interval straight into the settings store while the app runs. The schedule rows show
// the app picks it up on its next tick.
void storeMinutes(const QString& value)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                             QStringLiteral("AutoSaveMins"), value);
}

int countIn(const QString& text, const QString& part)
{
    // Counts occurrences that do not overlap.
    return text.count(part);
}
QString logText()
{
    return QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath()));
}
} // namespace

void tst_AutoSave::saveSchedule_data()
{
    // A null array skips the settings file entirely, so AutoSaveEnabled is absent as well. Ticks
    // still save, because tick() calls the slot directly.
    QTest::addColumn<QByteArray>("minutes"); // null: no key
    QTest::addColumn<int>("changeAfter");    // the tick after which the interval changes; 0 never
    QTest::addColumn<QString>("newMinutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<int>>("saves");
    // With 5 minutes the saves fall at 5, then 5+6=11, then 11+6=17.
    const QList<int> everyFive{5, 11, 17};
    QTest::newRow("no key: 5") << QByteArray() << 0 << QString() << 17 << everyFive;
    QTest::newRow("5: fifth tick, then every sixth") << QByteArray("5") << 0 << QString() << 17 << everyFive;
    // With 1 minute the gap is 2, so the saves fall on the odd ticks.
    QTest::newRow("1") << QByteArray("1") << 0 << QString() << 7 << QList<int>{1, 3, 5, 7};
    // The interval changes after tick 2 and the count carries on. The first save lands at tick 10,
    // the next at 10+11=21.
    QTest::newRow("5 to 10 at count 3") << QByteArray("5") << 2 << "10" << 21 << QList<int>{10, 21};
    // The count has passed the new limit of 3 after tick 7, so tick 8 saves, then 8+4=12.
    QTest::newRow("10 lowered to 3 below count 8: next tick")
        << QByteArray("10") << 7 << "3" << 12 << QList<int>{8, 12};
    // The empty string is not null, so that row writes the key with an empty value. Every one of
    // these values falls back to 5.
    for (const char* invalid : {"abc", "0", "-3", "2.5", ""})
        QTest::addRow("invalid \"%s\" counts as 5", invalid)
            << QByteArray(invalid) << 0 << QString() << 17 << everyFive;
}

void tst_AutoSave::saveSchedule()
{
    QFETCH(QByteArray, minutes);
    QFETCH(int, changeAfter);
    QFETCH(QString, newMinutes);
    QFETCH(int, ticks);
    QFETCH(QList<int>, saves);
    RunningApp app;
    if (!minutes.isNull())
        app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=" + minutes + "\r\n");
    const QString doc = app.folder.write("docs/a.txt", "original");
    QVERIFY(app.start(doc));
    // No current row uses this branch: it would store the new interval before any tick.
    if (!newMinutes.isNull() && changeAfter == 0)
        storeMinutes(newMinutes);
    app.form().rtfMain->SetTextBytes("edited");

    // With changeAfter 0 this range is empty and every tick runs in the second call.
    QList<int> saved = savingTicks(app.form(), doc, 1, changeAfter);
    if (changeAfter > 0)
        storeMinutes(newMinutes);
    saved += savingTicks(app.form(), doc, changeAfter + 1, ticks);
    QCOMPARE(saved, saves);
    // A run of successful saves must not raise any message box.
    QVERIFY(app.messages.shown().isEmpty());
}

void tst_AutoSave::savesExactTextWithSavingCaption()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=1\r\n");
    const QString doc = app.folder.write("docs/a.txt", "original");
    QVERIFY(app.start(doc));
    frmMain& form = app.form();
    // Embedded NUL, CR/LF, lone LF, a lone CR and non-ASCII bytes check that the file gets the
    // bytes unchanged. sizeof minus one drops only the terminating NUL.
    static const char raw[] = "one, \"two\"\r\nthree\nfour\r\0five \xe9\xff";
    const QByteArray text(raw, sizeof(raw) - 1);
    form.rtfMain->SetTextBytes(text);
    const QString caption = form.windowTitle();
    QSignalSpy captions(&form, &QWidget::windowTitleChanged);

    tick(form);
    QCOMPARE(TempAppFolder::read(doc), text);
    // Two title changes: the saving caption first, then the title as it was before.
    QCOMPARE(captions.size(), 2);
    QCOMPARE(captions.at(0).at(0).toString(), "Pyx Dudor [ Saving file: " + doc + " ] ");
    QCOMPARE(form.windowTitle(), caption);
    // Written through a temporary file that is renamed: nothing else is left beside the document.
    QCOMPARE(QDir(QFileInfo(doc).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList("a.txt"));
}

void tst_AutoSave::withoutDocumentTheTextGoesToTempFile()
{
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=1\r\n");
    // The temp file sits at the app folder's root and starts out stale.
    const QString temp = app.folder.write("temp_.tmp", kStale);
    QVERIFY(app.start());
    frmMain& form = app.form();
    form.menuItem("mnuClose")->trigger(); // the untitled document goes; answered No
    QVERIFY(form.document().Path().isEmpty());
    QSignalSpy captions(&form, &QWidget::windowTitleChanged);

    tick(form);
    QVERIFY(QFileInfo(temp).isFile());
    // After the untitled document is closed the editor holds no text, so the stale bytes are
    // replaced by an empty file.
    QCOMPARE(TempAppFolder::read(temp), QByteArray());
    QCOMPARE(captions.first().first().toString(), "Pyx Dudor [ Saving file: " + temp + " ] ");
    // The text went to the temp file without making that file the document.
    QVERIFY(form.document().Path().isEmpty());
    QCOMPARE(app.messages.shown().size(), 1); // the Close question only
}

void tst_AutoSave::failedSaveIsShownOnceUntilASaveSucceeds_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder removed") << "folder removed";
    QTest::newRow("target is a folder") << "target is a folder";
    QTest::newRow("read-only file") << "read-only file";
}

void tst_AutoSave::failedSaveIsShownOnceUntilASaveSucceeds()
{
    QFETCH(QString, fault);
    RunningApp app;
    app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\nAutoSaveMins=1\r\n");
    const QString doc = app.folder.write("docs/sub/a.txt", "original");
    const QString folder = QFileInfo(doc).absolutePath();
    QVERIFY(app.start(doc));
    frmMain& form = app.form();
    form.rtfMain->SetTextBytes("precious text");
    // Each fault makes the write to doc fail in a different way: its folder is gone, the path is a
    // folder, or the file is read-only.
    const auto breakTarget = [&] {
        if (fault == "folder removed") {
            QDir(folder).removeRecursively();
        } else if (fault == "target is a folder") {
            QFile::remove(doc);
            QDir().mkpath(doc + "/inside");
        } else {
            QFile::setPermissions(doc, QFileDevice::ReadOwner);
        }
    };
    // Undoes the matching fault so that the next due save succeeds.
    const auto mendTarget = [&] {
        if (fault == "folder removed")
            QDir().mkpath(folder);
        else if (fault == "target is a folder")
            QDir(doc).removeRecursively();
        else
            QFile::setPermissions(doc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const QString report = QStringLiteral("could not auto-save");

    breakTarget();
    // With 1 minute, saves are due on odd ticks. Both failures are logged, but only the first is
    // shown.
    for (int i = 0; i < 3; ++i) // saves at ticks 1 and 3 fail
        tick(form);
    QCOMPARE(app.messages.shown().size(), 1);
    const modMain::MessageRequest& shown = app.messages.shown().first();
    QVERIFY(shown.prompt.contains(report));
    QVERIFY(shown.prompt.contains(doc));
    // The style and title are compared as the exact values the app passes to its message box.
    QCOMPARE(shown.style, 48);
    QCOMPARE(shown.title, QStringLiteral("Pyx Dudor"));
    QVERIFY(shown.logged);
    QCOMPARE(countIn(logText(), report), 2);
    // A failed save must leave the editor's text untouched.
    QCOMPARE(form.rtfMain->TextBytes(), QByteArray("precious text"));

    mendTarget();
    tick(form);
    // Tick 4 is not due. Tick 5 writes the text into the mended target, and no new message
    // appears.
    tick(form); // tick 5 saves
    QCOMPARE(TempAppFolder::read(doc), QByteArray("precious text"));
    QCOMPARE(app.messages.shown().size(), 1);

    // After a good save, the next failure is shown again.
    breakTarget();
    tick(form);
    tick(form);
    // Ticks 6 and 7: the failure at tick 7 is shown, because a save succeeded after the first
    // report.
    QCOMPARE(app.messages.shown().size(), 2);
    QCOMPARE(countIn(logText(), report), 3);
    // Leaves the target writable again as the test ends.
    mendTarget();
}

void tst_AutoSave::enabledSwitchKeepsTheCount()
{
    RunningApp app;
    const QString doc = app.folder.write("docs/a.txt", "original");
    QVERIFY(app.start(doc));
    frmMain& form = app.form();
    QAction* enabled = form.menuItem("mnuAutoSave");
    QAction* interval = form.menuItem("mnuAutoSaveInterval");
    // Without a settings file auto-save starts switched off, and the timer is already set to one
    // minute in milliseconds.
    QVERIFY(!form.tmrAuto->isActive());
    QCOMPARE(form.tmrAuto->interval(), 60000);

    enabled->trigger();
    QVERIFY(form.tmrAuto->isActive());
    QVERIFY(enabled->isChecked());
    QVERIFY(interval->isEnabled());
    QCOMPARE(app.setting("Settings", "AutoSaveEnabled"), QStringLiteral("1"));
    form.rtfMain->SetTextBytes("edited");
    // With the default of 5 minutes, ticks 1 and 2 do not save.
    QCOMPARE(savingTicks(form, doc, 1, 2), QList<int>());

    // Switching off stops the timer and disables the interval item, and the new state is stored.
    enabled->trigger();
    QVERIFY(!form.tmrAuto->isActive());
    QVERIFY(!enabled->isChecked());
    QVERIFY(!interval->isEnabled());
    QCOMPARE(app.setting("Settings", "AutoSaveEnabled"), QStringLiteral("0"));

    // Switched on again, the count goes on from where it stood.
    enabled->trigger();
    QVERIFY(form.tmrAuto->isActive());
    // The count kept its two ticks, so tick 5 is the first save, then 5+6=11.
    QCOMPARE(savingTicks(form, doc, 3, 11), (QList<int>{5, 11}));
}

void tst_AutoSave::intervalFromTheMenuCountsFromTheNextTick()
{
    RunningApp app;
    // No AutoSaveMins key, so the interval starts at the default of 5.
    app.settingsFile("[Settings]\r\nAutoSaveEnabled=1\r\n");
    const QString doc = app.folder.write("docs/a.txt", "original");
    QVERIFY(app.start(doc));
    frmMain& form = app.form();
    form.rtfMain->SetTextBytes("edited");
    QCOMPARE(savingTicks(form, doc, 1, 1), QList<int>()); // count 2

    bool modalOverForm = false;
    // The zero-delay timer fires inside the dialog's modal loop, which the trigger below opens. If
    // no dialog is found, modalOverForm stays false and the test fails.
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<frmAutoSaveInterval*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        modalOverForm = dialog->isModal() && dialog->parentWidget() == &form;
        dialog->txtMins->setEditText(QStringLiteral("3"));
        // Clicking the label applies the typed value.
        QTest::mouseClick(dialog->lblApply, Qt::LeftButton);
    });
    form.menuItem("mnuAutoSaveInterval")->trigger();
    QVERIFY(modalOverForm);
    QCOMPARE(app.setting("Settings", "AutoSaveMins"), QStringLiteral("3"));
    // The count stood at 1 tick, so with 3 minutes tick 3 saves, then 3+4=7.
    QCOMPARE(savingTicks(form, doc, 2, 7), (QList<int>{3, 7}));
}

QTEST_MAIN(tst_AutoSave)
#include "tst_autosave.moc"
