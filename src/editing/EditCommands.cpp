#include "editing/EditCommands.h"

#include "editor/EditorPane.h"
#include "settings/ShowMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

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
    const QString selected = editor.SelText();
    if (selected.isEmpty())
        return;
    QApplication::clipboard()->setText(selected);
    editor.SetSelText(QString());
}

void EditCopy(EditorPane& editor)
{
    const QString selected = editor.SelText();
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("No text to copy"), vbExclamation, QStringLiteral("Error"), QString(), 0, true);
        return;
    }
    QApplication::clipboard()->setText(selected);
}

void EditPaste(EditorPane& editor) { editor.SetSelText(QApplication::clipboard()->text()); }

void EditDelete(EditorPane& editor) { editor.SetSelText(QString()); }

void EditSelectAll(EditorPane& editor)
{
    editor.SetSelStart(0);
    editor.SetSelLength(editor.TextLength());
}

} // namespace modMain
