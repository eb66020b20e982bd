#include "OrdinaryUser.h"
#include "RunningApp.h"

#include "documents/Document.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "search/frmFind.h"
#include "search/modFind.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <Qsci/qsciscintilla.h>

#include <QtTest>

#include <sys/stat.h>

// The copies the program keeps of a document (its backup copy, the journal of unsaved edits, the
// copy taken before a replace, the recovery copy at the end of a session) hold the person's text:
// only the person may read them, whatever the mode of the document, and so may only they enter the
// document folder.
class tst_PrivateCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesOfADocumentAreTheOwnersAlone_data();
    void copiesOfADocumentAreTheOwnersAlone();
};

namespace {
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}
} // namespace

void tst_PrivateCopies::copiesOfADocumentAreTheOwnersAlone_data()
{
    QTest::addColumn<bool>("folderThere"); // the document folder was made open to all before
    QTest::newRow("a new document folder") << false;
    QTest::newRow("a document folder others could enter") << true;
}

void tst_PrivateCopies::copiesOfADocumentAreTheOwnersAlone()
{
    QFETCH(bool, folderThere);
    PYX_RUN_AS_ORDINARY_USER();
    RunningApp app;
    if (folderThere) {
        QVERIFY(QDir(app.folder.path()).mkdir(QStringLiteral("Res_")));
        QVERIFY(::chmod(QFile::encodeName(app.folder.file(QStringLiteral("Res_"))).constData(), 0755) == 0);
        app.folder.write(QStringLiteral("Res_/letter.txt.pyxn"), "an old copy\n");
        QVERIFY(::chmod(QFile::encodeName(app.folder.file(QStringLiteral("Res_/letter.txt.pyxn"))).constData(),
                        0644) == 0);
    }
    const QString path = app.folder.write(QStringLiteral("docs/letter.txt"), "dear diary\nmy password\n");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    QVERIFY(app.start(path));
    frmMain& form = app.form();

    // Typed text goes to the journal; a Replace All takes its copy first; the session then ends.
    QTest::keyClicks(form.rtfMain->editorWidget(), "secret ");
    form.document().FlushJournal();
    QVERIFY(!form.document().JournalPath().isEmpty());
    modFind::ShowFindReplace(form, form.document());
    frmFind& dialog = *modFind::FindForm(form);
    dialog.Text1->setText(QStringLiteral("diary"));
    dialog.Text2->setText(QStringLiteral("journal"));
    modFind::ReplaceAll(dialog);
    form.document().FlushJournal();
    const QString journal = form.document().JournalPath();
    const QStringList whileRunning = QDir(AppPaths::DocumentFolder()).entryList(QDir::Files | QDir::Hidden);
    form.endSession();

    QCOMPARE(modeOf(AppPaths::DocumentFolder()), mode_t(0700));
    QVERIFY2(whileRunning.contains(QFileInfo(journal).fileName()), qPrintable(whileRunning.join(' ')));
    const QStringList copies{QStringLiteral("letter.txt.pyxn"), QStringLiteral("letter_txt.pyxn"),
                             QStringLiteral("bu_.tmp")};
    for (const QString& copy : copies)
        QVERIFY2(QFileInfo::exists(AppPaths::InDocumentFolder(copy)), qPrintable(copy));
    QDirIterator files(AppPaths::DocumentFolder(), QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString file = files.next();
        QVERIFY2((modeOf(file) & 077) == 0,
                 qPrintable(QStringLiteral("%1 has mode %2").arg(file).arg(modeOf(file), 0, 8)));
    }
    // The document itself keeps its own mode.
    QCOMPARE(modeOf(path), mode_t(0600));
}

QTEST_MAIN(tst_PrivateCopies)
#include "tst_privatecopies.moc"
