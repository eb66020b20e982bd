/*
 * Drives the File menu's Re-open Original, Clear Backups, Print, Properties and New Window
 * commands through a FileSession, then checks the editor text, the files on disk, the message
 * boxes shown and the log. A replacement desktop records every Shell request in m_shell and
 * answers ShowProperties with m_desktopProperties. A print chooser writes a PDF into the test
 * folder instead of opening a print dialog. cleanup runs after every test function and removes
 * both hooks and the recorded requests, so a handler set by one test never answers the next.
 */
#include "documents/FileTree.h"
#include "FileSession.h"

#include "documents/DocumentFiles.h"
#include "documents/OtherFileCommands.h"
#include "documents/PrintDocument.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>

// Re-open Original, Clear Backups, Print, Properties and New Window on the real main window, with
// the desktop and the print dialog answered by the test.
class tst_OtherFileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void reOpenOriginalRestoresTheBackupExactly();
    void reOpenOriginalMessages_data();
    void reOpenOriginalMessages();
    void clearBackupsSparesOpenDocuments();
    void printToPdf_data();
    void printToPdf();
    void properties_data();
    void properties();
    void newWindowStartsThisProgram();

private:
    // Filled by the handler from recordShell through a pointer, so it must stay alive while that
    // handler is installed; cleanup removes the handler and then empties the list.
    QList<Shell::Request> m_shell;
    // Read through a pointer at the moment of each ShowProperties request, so a test sets it
    // before triggering the command; the properties test shows the program's own frmProperties
    // dialog only when this is false.
    bool m_desktopProperties = false;
};

namespace {
// Mixes CR LF, lone LF, lone CR, a blank line, commas, quotes and an unclosed quote with no final
// line end, so a restore that changed any line end or byte fails the exact comparison.
const QByteArray kTricky("a, b,\"c, d\"\r\n\"quoted\" line\nlf only\rcr only\r\n\r\nlast, \"no end");

// The desktop stands in for the person's: every request is recorded.
void recordShell(QList<Shell::Request>* requests, const bool* offersProperties)
{
    // Both pointers are captured by value, so each request reads *offersProperties as it is at
    // that moment; every request kind other than ShowProperties is answered true.
    Shell::SetHandler([=](const Shell::Request& request) {
        requests->append(request);
        return request.kind == Shell::Request::ShowProperties ? *offersProperties : true;
    });
}

void openFileMenu(frmMain& form)
{
    // Emitting aboutToShow runs the menu's preparation without showing it; the tests rely on this
    // to refresh whether mnuReOpen is enabled.
    Q_EMIT form.menu(QStringLiteral("mnuFile"))->aboutToShow();
}
} // namespace

void tst_OtherFileCommands::cleanup()
{
    // An empty handler and an empty chooser undo what recordShell and printToPdf installed.
    Shell::SetHandler({});
    modMain::SetPrintChooser({});
    m_shell.clear();
}

void tst_OtherFileCommands::reOpenOriginalRestoresTheBackupExactly()
{
    FileSession s;
    const QString a = s.document("a.txt", kTricky);
    QVERIFY(s.app.start());
    openFileMenu(s.form());
    QVERIFY(!s.form().menuItem("mnuReOpen")->isEnabled()); // no backup copy yet
    s.open(a);
    openFileMenu(s.form());
    QVERIFY(s.form().menuItem("mnuReOpen")->isEnabled());
    // The typed text makes the editor differ from the backup, so the restore has something to
    // undo.
    s.typeAtEnd(" more, typed");
    // Clears earlier messages so that prompts() holds only what Re-open Original asks.
    s.app.messages.clear();

    // Queues Yes as the answer to the confirmation question.
    s.answer(modMain::vbYes);
    s.trigger("mnuReOpen");
    QCOMPARE(s.app.messages.prompts(), QStringList("Are you sure you wish to restore the original file?"));
    QCOMPARE(s.app.messages.shown().first().style, 36);
    QCOMPARE(s.text(), kTricky);
    // After a restore the caret is back at the start of the text.
    QCOMPARE(s.form().rtfMain->SelStart(), 0);
    QCOMPARE(s.form().document().Path(), a);
    // The typed text was never saved, so the document file still holds the original bytes.
    QCOMPARE(TempAppFolder::read(a), kTricky);
}

void tst_OtherFileCommands::reOpenOriginalMessages_data()
{
    QTest::addColumn<QString>("backup"); // none, missing, present
    QTest::addColumn<short>("answer");
    QTest::addColumn<QString>("message"); // after the question; "%1" is the backup path
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("logged");
    // With No only the question is shown; the style and logged columns go unused because the test
    // returns early when the message is empty.
    QTest::newRow("No") << "present" << short(modMain::vbNo) << QString() << 0 << false;
    // "none" opens no document, so the start-up untitled document has no backup to restore.
    QTest::newRow("no backup yet") << "none" << short(modMain::vbYes) << "No original to restore" << 64
                                   << false;
    // "missing" deletes the backup after opening; %1 is replaced by the backup path before
    // comparing.
    QTest::newRow("backup deleted") << "missing" << short(modMain::vbYes)
                                    << "Cannot restore original, %1 is missing or invalid" << 16 << true;
}

void tst_OtherFileCommands::reOpenOriginalMessages()
{
    QFETCH(QString, backup);
    QFETCH(short, answer);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(bool, logged);
    FileSession s;
    QVERIFY(s.app.start());
    if (backup != "none")
        s.open(s.document("a.txt", "alpha"));
    if (backup == "missing")
        QVERIFY(QFile::remove(s.form().document().BackupPath()));
    s.form().rtfMain->SetTextBytes("in the editor");
    s.app.messages.clear();

    s.answer(answer);
    // Calling the command directly skips the menu's enabled state, which is how the "none" row
    // gets past a disabled item.
    modMain::ReOpenOriginal(s.form()); // also when the menu item is disabled
    // In every row the editor keeps its own text: No changes nothing and both failures leave it
    // alone.
    QCOMPARE(s.text(), QByteArray("in the editor"));
    QStringList expected{"Are you sure you wish to restore the original file?"};
    if (!message.isEmpty())
        expected << QString(message).replace("%1", s.form().document().BackupPath());
    QCOMPARE(s.app.messages.prompts(), expected);
    if (message.isEmpty())
        return;
    QCOMPARE(s.app.messages.shown().last().style, style);
    QCOMPARE(s.app.messages.shown().last().title, QStringLiteral("Pyx Dudor"));
    // Only the missing-backup failure writes to the log; the no-backup notice does not.
    QCOMPARE(FileSession::log().contains("Cannot restore original"), logged);
}

void tst_OtherFileCommands::clearBackupsSparesOpenDocuments()
{
    FileSession s;
    // Three files are put in the Res_ folder before start-up: a replace copy, a closed untitled
    // document and bu_.tmp; only bu_.tmp survives Clear Backups.
    const QString replaceCopy = s.app.folder.write("Res_/notes.txt.rpl.pyxn", "replace copy");
    const QString closedUntitled = s.app.folder.write("Res_/untitled_010120-101010.pyxn", "closed");
    const QString recovery = s.app.folder.write("Res_/bu_.tmp", "recovery");
    QVERIFY(s.app.start());
    // The start-up untitled document has a file on disk, and Clear Backups must keep it because
    // the document is still open.
    const QString untitled = s.form().document().Path();
    s.type("untitled text");
    const QString a = s.document("a.txt", "alpha");
    s.answer(modMain::vbNo); // Open's question about the untitled text
    s.open(a);
    const QString backup = s.form().document().BackupPath();
    QVERIFY(QFileInfo::exists(backup));
    s.app.messages.clear();

    // Clear Backups works without showing any message and deletes the open document's backup as
    // well as the stray copies.
    s.trigger("mnuClearBackup");
    QVERIFY(s.app.messages.shown().isEmpty());
    QVERIFY(QFileInfo::exists(untitled));
    QVERIFY(!QFileInfo::exists(backup));
    QVERIFY(!QFileInfo::exists(replaceCopy));
    QVERIFY(!QFileInfo::exists(closedUntitled));
    QCOMPARE(TempAppFolder::read(recovery), QByteArray("recovery"));
    // Straight after clearing, Re-open Original is disabled.
    QVERIFY(!s.form().menuItem("mnuReOpen")->isEnabled());

    // The File menu enables the item again; the copy it names is gone.
    openFileMenu(s.form());
    QVERIFY(s.form().menuItem("mnuReOpen")->isEnabled());
    s.answer(modMain::vbYes);
    s.trigger("mnuReOpen");
    // The backup path kept from before the clearing is the one the failure message names.
    QCOMPARE(s.app.messages.prompts().last(),
             "Cannot restore original, " + backup + " is missing or invalid");

    // The open untitled document still loads from its node, without a question.
    s.app.messages.clear();
    // Clicking the untitled document's tree node loads it from its file, which shows that the file
    // survived the clearing.
    Q_EMIT s.form().tvFiles->itemClicked(modMain::TreeNode(*s.form().tvFiles, untitled), 0);
    QCOMPARE(s.form().document().Path(), untitled);
    QVERIFY(s.app.messages.shown().isEmpty());
}

void tst_OtherFileCommands::printToPdf_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("printed"); // the print dialog accepted, else cancelled
    QTest::newRow("one line") << 1 << true;
    // 400 lines are expected to run past one page; the check below ties more than one page to more
    // than 100 lines.
    QTest::newRow("many lines fill several pages") << 400 << true;
    QTest::newRow("cancelled") << 3 << false;
}

void tst_OtherFileCommands::printToPdf()
{
    QFETCH(int, lines);
    QFETCH(bool, printed);
    FileSession s;
    QVERIFY(s.app.start());
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + QByteArray::number(i) + " of the printed document\r\n";
    s.form().rtfMain->SetTextBytes(text);
    const QString pdf = s.app.folder.file("out.pdf");
    int asked = 0;
    // Stands in for the print dialog: it sends the output to a PDF file and reports acceptance
    // through printed, counting each time it is asked.
    modMain::SetPrintChooser([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return printed;
    });

    s.trigger("mnuPrint");
    QCOMPARE(asked, 1);
    // Print first writes the editor text to ftemp.tmp in the document folder, and it does so even
    // when the dialog is cancelled, since this check runs before the printed branch.
    const QString scratch = AppPaths::InDocumentFolder("ftemp.tmp");
    QCOMPARE(TempAppFolder::read(scratch), text);
    QCOMPARE(s.form().cDialog->DialogTitle, QStringLiteral("Print current document"));
    QCOMPARE(s.form().cDialog->FileName, scratch);
    QVERIFY(s.app.messages.shown().isEmpty());
    // The PDF exists only when the chooser accepted.
    QCOMPARE(QFileInfo::exists(pdf), printed);
    if (!printed)
        return;
    const QByteArray bytes = TempAppFolder::read(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // Each page is an object of type /Page (the page tree is /Pages).
    const qsizetype pages =
        QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![A-Za-z])")));
    // With 1 line there is exactly one page, and with 400 lines there is more than one.
    QCOMPARE(pages > 1, lines > 100);
    QVERIFY(pages >= 1);
}

void tst_OtherFileCommands::properties_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("desktop"); // the desktop shows properties itself
    QTest::addColumn<QString>("lineEnds");
    QTest::addColumn<QByteArray>("reopen"); // a Reopen with Encoding item first, if any
    QTest::addColumn<QString>("encoding");
    const QString detected = QStringLiteral("UTF-8 (bytes as read), detected");
    // The desktop shows its own window, so the label columns stay empty; the test returns before
    // reading them.
    QTest::newRow("desktop's window") << QByteArray("a\r\nb") << true << QString() << QByteArray() << QString();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << false << "CR LF" << QByteArray() << detected;
    QTest::newRow("LF") << QByteArray("a\nb") << false << "LF" << QByteArray() << detected;
    QTest::newRow("CR") << QByteArray("a\rb") << false << "CR" << QByteArray() << detected;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc") << false << "mixed" << QByteArray() << detected;
    QTest::newRow("one line") << QByteArray("abc") << false << "none" << QByteArray() << detected;
    // The explicit length of 6 keeps the NUL bytes; without it the QByteArray would end at the
    // first NUL.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xff\xfe" "a\0\n\0", 6) << false << "LF" << QByteArray()
                                          << "UTF-16 LE, with byte-order mark, detected";
    // The reopen item is triggered after opening, so the encoding is reported as chosen rather
    // than detected.
    QTest::newRow("an encoding chosen") << QByteArray("\x93\xfa\x96\x7b\x8c\xea") << false << "none"
                                        << QByteArray("mnuReopenShiftJIS") << "Shift-JIS, chosen";
}

void tst_OtherFileCommands::properties()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, desktop);
    QFETCH(QString, lineEnds);
    QFETCH(QByteArray, reopen);
    QFETCH(QString, encoding);
    FileSession s;
    // Set before the handler is installed and before any request, since the handler reads it on
    // every ShowProperties request.
    m_desktopProperties = desktop;
    recordShell(&m_shell, &m_desktopProperties);
    QVERIFY(s.app.start());
    // For the start-up untitled document the command sends no desktop request and opens no dialog.
    s.trigger("mnuProperties"); // the untitled document: nothing happens
    QVERIFY(m_shell.isEmpty());
    QVERIFY(!s.form().findChild<QDialog*>("frmProperties"));

    const QString doc = s.document("some doc.txt", bytes);
    s.open(doc);
    if (!reopen.isEmpty())
        s.trigger(reopen.constData());
    s.trigger("mnuProperties");
    QVERIFY(s.app.messages.shown().isEmpty());
    // The desktop is asked exactly once even in rows where it declines and the program shows
    // frmProperties itself.
    QCOMPARE(m_shell.size(), 1);
    QCOMPARE(m_shell.first().kind, Shell::Request::ShowProperties);
    QCOMPARE(m_shell.first().target, doc);
    auto* dialog = s.form().findChild<QDialog*>("frmProperties");
    QCOMPARE(dialog != nullptr, !desktop);
    if (desktop)
        return;
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("some doc.txt Properties"));
    QCOMPARE(dialog->findChild<QLabel*>("lblPath")->text(), doc);
    // The size is the byte count of the file, so "a\r\nb\r\n" in the CR LF row gives "6 bytes".
    QCOMPARE(dialog->findChild<QLabel*>("lblSize")->text(), QString::number(bytes.size()) + " bytes");
    QCOMPARE(dialog->findChild<QLabel*>("lblLineEnds")->text(), lineEnds);
    QCOMPARE(dialog->findChild<QLabel*>("lblEncoding")->text(), encoding);

    // A document whose file has gone cannot show its properties: said and logged.
    dialog->close();
    // With the file deleted, the next Properties attempt fails; the message joins the path, the
    // error number and the description with CR LF pairs.
    QFile::remove(doc);
    s.trigger("mnuProperties");
    QCOMPARE(s.app.messages.prompts(),
             QStringList("An error has occured whilst trying to show the properties dialog for: " + doc +
                         "\r\n\r\nError: 53\r\n\r\nDescription: File not found"));
    QCOMPARE(s.app.messages.shown().first().style, 48);
    QVERIFY(FileSession::log().contains("properties dialog for"));
}

void tst_OtherFileCommands::newWindowStartsThisProgram()
{
    FileSession s;
    recordShell(&m_shell, &m_desktopProperties);
    QVERIFY(s.app.start());
    // New Window asks the desktop to start this same executable with no arguments.
    s.trigger("mnuNewWindow");
    QCOMPARE(m_shell.size(), 1);
    QCOMPARE(m_shell.first().kind, Shell::Request::StartProgram);
    QCOMPARE(m_shell.first().target, QCoreApplication::applicationFilePath());
    QVERIFY(m_shell.first().arguments.isEmpty());
}

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_OtherFileCommands)
#include "tst_otherfilecommands.moc"
