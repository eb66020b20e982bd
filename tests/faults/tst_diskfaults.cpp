#include "../documents/FileSession.h"
#include "documents/FileTree.h"

#include <QDirIterator>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Writes and reads that the disk refuses half-way through: a full disk stopping a save part-way, a
// document's folder removed while it is open, a file removed between the Open dialog and the load,
// and a read that fails with an I/O error. The old file stays whole, the editor keeps the text, and
// the person is told why, in a message that is also logged.
class tst_DiskFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeFailingPartWayLeavesOldFileAndText_data();
    void writeFailingPartWayLeavesOldFileAndText();
    void readFailureChangesNothing_data();
    void readFailureChangesNothing();
};

namespace {

// A file-size limit for this process, with SIGXFSZ ignored, so that a write past the limit fails
// with an error part-way through, the way it does when the disk fills up.
class FileSizeLimit
{
public:
    // Writes past this many bytes of a file fail while the limit lives.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_active = false;
};

// Every file and folder under a folder, with the bytes of each file.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isDir() ? QByteArray("<folder>") : TempAppFolder::read(path));
    }
    return entries;
}

// Numbered lines of the given size in bytes, so that a piece of one text never passes for another.
QByteArray lines(const char* tag, int size)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += tag + QByteArray::number(i) + " the quick brown fox jumps over the lazy dog\r\n";
    text.truncate(size);
    return text;
}

// What a click on a document's node in the tree does (the tree starts hidden, so it is not clicked).
void clickNode(frmMain& form, const QString& key)
{
    QTreeWidgetItem* node = modMain::TreeNode(*form.tvFiles, key);
    QVERIFY(node);
    form.tvFiles->setCurrentItem(node);
    Q_EMIT form.tvFiles->itemClicked(node, 0);
}

} // namespace

void tst_DiskFaults::writeFailingPartWayLeavesOldFileAndText_data()
{
    QTest::addColumn<QString>("how");    // "Save", "Save As", "switch" (a click on another document)
    QTest::addColumn<QString>("target"); // relative to docs/: the file the write goes to
    QTest::addColumn<QString>("fault");  // "disk full" or "folder removed"
    QTest::addColumn<int>("limit");      // bytes a file may have
    QTest::addColumn<int>("newSize");    // bytes of the text being written
    QTest::newRow("Save, disk full") << "Save"
                                     << "a.txt"
                                     << "disk full" << 64 * 1024 << 1024 * 1024;
    // Every byte fits the write buffer: only the final flush fails.
    QTest::newRow("Save, only the final flush fails") << "Save"
                                                      << "a.txt"
                                                      << "disk full" << 4 * 1024 << 10 * 1024;
    QTest::newRow("Save As over another file, disk full") << "Save As"
                                                          << "c.txt"
                                                          << "disk full" << 64 * 1024 << 1024 * 1024;
    QTest::newRow("Save As to a new file, disk full") << "Save As"
                                                      << "new.txt"
                                                      << "disk full" << 64 * 1024 << 1024 * 1024;
    QTest::newRow("switch to another document, disk full") << "switch"
                                                           << "a.txt"
                                                           << "disk full" << 64 * 1024 << 1024 * 1024;
    QTest::newRow("Save, folder removed while open") << "Save"
                                                     << "a.txt"
                                                     << "folder removed" << 64 * 1024 << 1024 * 1024;
    QTest::newRow("switch, folder removed while open") << "switch"
                                                       << "a.txt"
                                                       << "folder removed" << 64 * 1024 << 1024 * 1024;
}

void tst_DiskFaults::writeFailingPartWayLeavesOldFileAndText()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    QFETCH(QString, fault);
    QFETCH(int, limit);
    QFETCH(int, newSize);
    FileSession s;
    const QByteArray old = lines("old ", 100 * 1024);
    const QString a = s.document("a.txt", old);
    const QString b = s.app.folder.write("other/b.txt", "beta");
    s.document("c.txt", lines("c ", 90 * 1024));
    const QString docs = s.app.folder.file("docs");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(b);
    s.open(a);
    // New text past the limit, with an edit typed into it.
    form.rtfMain->SetTextBytes(lines("new ", newSize));
    s.type("x");
    const QByteArray text = s.text();
    QVERIFY(form.rtfMain->IsModified());
    if (fault == "folder removed")
        QVERIFY(QDir(docs).removeRecursively());
    // The journal holds every edit made so far before the folder is looked at.
    form.document().FlushJournal();
    QMap<QString, QByteArray> before = snapshot(s.app.folder.path());
    const QStringList nodes = s.nodeKeys();
    const QString caption = form.windowTitle();
    s.app.messages.clear();

    {
        FileSizeLimit limited{rlim_t(limit)};
        QVERIFY(limited.active());
        if (how == "Save") {
            s.trigger("nnuSave");
        } else if (how == "Save As") {
            s.dialogs.choose(QDir(docs).filePath(target));
            s.trigger("mnuSaveAs");
        } else {
            clickNode(form, b);
        }
    }
    if (QTest::currentTestFailed())
        return;

    // Nothing on disk changed: no file cut short, none half-written beside it, no setting moved.
    QMap<QString, QByteArray> after = snapshot(s.app.folder.path());
    QVERIFY(after.remove(AppPaths::ErrorLogPath()) == 1);
    before.remove(AppPaths::ErrorLogPath());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
    if (fault == "disk full")
        QCOMPARE(TempAppFolder::read(a), old);

    // The text is still in the editor, as the current document, with its edits marked unsaved.
    QCOMPARE(s.text(), text);
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.selectedKey(), a);
    QCOMPARE(form.windowTitle(), caption);

    QCOMPARE(s.app.messages.shown().size(), 1);
    const modMain::MessageRequest& report = s.app.messages.shown().first();
    const QString written = QDir(docs).filePath(target);
    QVERIFY2(report.prompt.startsWith("Pyx Dudor could not save the file:\r\n\r\n" + written + "\r\n\r\n"),
             qPrintable(report.prompt));
    QVERIFY(report.prompt.endsWith("The file was not changed and your text is still in the editor."));
    QVERIFY2(!report.prompt.section("\r\n\r\n", 2).trimmed().isEmpty(), "the message gives no reason");
    QCOMPARE(report.style, int(modMain::vbExclamation));
    QVERIFY(report.logged);
    QVERIFY(FileSession::log().contains("could not save the file:\t\t" + written));
}

void tst_DiskFaults::readFailureChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("file removed between the dialog and the load") << "removed";
    QTest::newRow("the read fails with an I/O error") << "read error";
    QTest::newRow("a named pipe, which would never end") << "pipe";
}

void tst_DiskFaults::readFailureChangesNothing()
{
    QFETCH(QString, fault);
    FileSession s;
    const QString a = s.document("a.txt", "alpha");
    // /proc/self/mem opens, but reading it from its start fails: nothing is mapped there.
    QString chosen =
        fault == "removed" ? s.document("going.txt", "soon gone") : QStringLiteral("/proc/self/mem");
    if (fault == "pipe") {
        chosen = s.app.folder.file("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(chosen).constData(), 0600) == 0);
    }
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(a);
    s.type("x");
    const QStringList nodes = s.nodeKeys();
    const QStringList recent = s.recentFiles();
    const QString lastBackup = form.document().BackupPath();
    const QString caption = form.windowTitle();
    const QString lof = s.app.setting("MRU", "LOF");
    const QStringList documentFolder = FileSession::documentFolder();
    s.app.messages.clear();

    // The person picks the file in the Open dialog; it goes away before the program reads it.
    CommonDialog::SetChooser([&](const CommonDialog::Request&) {
        if (fault == "removed")
            QFile::remove(chosen);
        return chosen;
    });
    s.answer(modMain::vbNo); // do not save a's edits first
    s.trigger("mnuOpen");
    CommonDialog::SetChooser({});

    QCOMPARE(s.app.messages.shown().size(), 2);
    const modMain::MessageRequest& report = s.app.messages.shown().last();
    QVERIFY2(report.prompt.startsWith("Pyx Dudor could not open the file:\r\n\r\n" + chosen + "\r\n\r\n"),
             qPrintable(report.prompt));
    QVERIFY2(!report.prompt.section("\r\n\r\n", 2).trimmed().isEmpty(), "the message gives no reason");
    QCOMPARE(report.style, int(modMain::vbExclamation));
    QVERIFY(report.logged);
    QVERIFY(FileSession::log().contains("could not open the file:\t\t" + chosen));

    QCOMPARE(s.text(), QByteArray("xalpha"));
    QVERIFY(form.rtfMain->IsModified());
    QCOMPARE(form.document().Path(), a);
    QCOMPARE(s.nodeKeys(), nodes);
    QCOMPARE(s.selectedKey(), a);
    QCOMPARE(s.recentFiles(), recent);
    QCOMPARE(form.document().BackupPath(), lastBackup);
    QCOMPARE(s.app.setting("MRU", "LOF"), lof);
    QCOMPARE(FileSession::documentFolder(), documentFolder);
    QCOMPARE(form.windowTitle(), caption);
}

QTEST_MAIN(tst_DiskFaults)
#include "tst_diskfaults.moc"
