#include "editing/EditCommands.h"

#include "editor/EditorPane.h"
#include "settings/ShowMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// The selection's bytes exactly as the editor holds them (a NUL, a CR alone, bytes that are not
// UTF-8), for a paste in this program; other programs take the text beside it.
const QString kBytesMimeType = QStringLiteral("application/x-pyx-dudor-bytes");

// Puts the bytes on the clipboard: exactly, for a paste here, and as text for other programs,
// with any byte that is not UTF-8 read as the replacement character.
void putOnClipboard(const QByteArray& bytes)
{
    auto* mime = new QMimeData;
    mime->setData(kBytesMimeType, bytes);
    mime->setText(QString::fromUtf8(bytes));
    QApplication::clipboard()->setMimeData(mime);
}

} // namespace

namespace modMain {

void EditUndo(EditorPane& editor) { editor.Undo(); }

void EditRedo(EditorPane& editor, QAction& undo, QAction& redo)
{
    editor.Redo();
    redo.setEnabled(true);
    undo.setEnabled(true);
}

void EditCut(EditorPane& editor)
{
    const QByteArray selected = editor.SelTextBytes();
    if (selected.isEmpty())
        return;
    putOnClipboard(selected);
    editor.SetSelTextBytes(QByteArray());
}

void EditCopy(EditorPane& editor)
{
    const QByteArray selected = editor.SelTextBytes();
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("No text to copy"), vbExclamation, QStringLiteral("Error"), QString(), 0, true);
        return;
    }
    putOnClipboard(selected);
}

void EditPaste(EditorPane& editor)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(kBytesMimeType))
        editor.SetSelTextBytes(mime->data(kBytesMimeType));
    else
        editor.SetSelText(QApplication::clipboard()->text());
}

void EditDelete(EditorPane& editor) { editor.SetSelText(QString()); }

void EditSelectAll(EditorPane& editor)
{
    editor.SetSelStart(0);
    editor.SetSelLength(editor.TextLength());
}

} // namespace modMain
