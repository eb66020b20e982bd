/*
 * Drops file URLs on the editor's viewport and checks the editor text, the open-files tree, the
 * window title, the temp copy and the shown messages. Each test starts the app through
 * FileSession, sets the text and caret, then calls dropFiles, which sends the drag-enter before
 * the drop.
 */
#include "FileSession.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

// Files dropped on the editor pane: the first one's bytes go in at the caret and it becomes the
// current document; what cannot be read is reported.
class tst_FileDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void droppedFileIsInsertedExactlyAtTheCaret();
    void droppedFolderIsReported();
};

namespace {
// Commas, quotes, CR LF, a lone LF, a lone CR, an empty line and an unclosed quote: any rewriting
// of line ends or quotes on the way in shows up as a byte difference.
const QByteArray kTricky("a, b,\"c, d\"\r\n\"quoted\" line\nlf only\rcr only\r\n\r\nlast, \"no end");

// Drags the files over the editor and drops them, as the desktop's file manager does.
void dropFiles(frmMain& form, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget* target = form.rtfMain->editorWidget()->viewport();
    const QPoint at = target->rect().center();
    // The enter event must be accepted first. A QVERIFY that fails in this void helper returns
    // only from the helper, so the caller still goes on to its own checks.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}
} // namespace

void tst_FileDrop::droppedFileIsInsertedExactlyAtTheCaret()
{
    FileSession s;
    const QString first = s.document("first.txt", kTricky);
    const QString second = s.document("second.txt", "second file");
    QVERIFY(s.app.start());
    const QString untitled = s.form().document().Path();
    s.form().rtfMain->SetTextBytes("XY");
    // The caret sits between X and Y, so the bytes must land at offset 1, giving "X" + kTricky +
    // "Y".
    s.form().rtfMain->SetSelStart(1);

    dropFiles(s.form(), {first, second});
    const QByteArray merged = "X" + kTricky + "Y";
    QCOMPARE(s.text(), merged);
    QCOMPARE(s.form().document().Path(), first);
    QCOMPARE(s.nodeKeys(), (QStringList{untitled, first}));
    QCOMPARE(s.selectedKey(), first);
    // Lines: 6 because kTricky has five line ends (CR LF, LF, CR, CR LF, CR LF), and X and Y only
    // join its first and last lines.
    QVERIFY(s.form().windowTitle().startsWith("Pyx Dudor [ first.txt ] Lines: 6 "));
    QCOMPARE(TempAppFolder::read(AppPaths::InDocumentFolder("ftemp.tmp")), merged);
    QCOMPARE(TempAppFolder::read(first), kTricky); // written only when saved
    QVERIFY(s.app.messages.shown().isEmpty());

    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(first), merged);
}

void tst_FileDrop::droppedFolderIsReported()
{
    FileSession s;
    const QString folder = QFileInfo(s.document("folder/inside.txt", "inside")).absolutePath();
    QVERIFY(s.app.start());
    const QString untitled = s.form().document().Path();
    s.form().rtfMain->SetTextBytes("kept");

    dropFiles(s.form(), {folder});
    QCOMPARE(
        s.app.messages.prompts(),
        QStringList("An unknown error has occured whilst processing this file, the operation will now be "
                    "cancelled\r\n\r\nFilename: folder\r\nPath: " +
                    folder));
    QCOMPARE(s.app.messages.shown().first().style, 48);
    QVERIFY(FileSession::log().contains("An unknown error has occured"));
    // The failed drop leaves the text, the current path and the tree as they were.
    QCOMPARE(s.text(), QByteArray("kept"));
    QCOMPARE(s.form().document().Path(), untitled);
    QCOMPARE(s.nodeKeys(), QStringList{untitled});
}

QTEST_MAIN(tst_FileDrop)
#include "tst_filedrop.moc"
