#include "editing/EditCommands.h"

#include "settings/ShowMessage.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

namespace modMain {

void EditUndo(frmMain& form) { form.rtfMain->Undo(); }

void EditRedo(frmMain& form)
{
    form.rtfMain->Redo();
    form.menuItem(QStringLiteral("mnuRedo"))->setEnabled(true);
    form.menuItem(QStringLiteral("mnuUndo"))->setEnabled(true);
}

void EditCut(frmMain& form)
{
    const QString selected = form.rtfMain->SelText();
    if (selected.isEmpty())
        return;
    QApplication::clipboard()->setText(selected);
    form.rtfMain->SetSelText(QString());
}

void EditCopy(frmMain& form)
{
    const QString selected = form.rtfMain->SelText();
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("No text to copy"), vbExclamation, QStringLiteral("Error"), QString(), 0, true);
        return;
    }
    QApplication::clipboard()->setText(selected);
}

void EditPaste(frmMain& form) { form.rtfMain->SetSelText(QApplication::clipboard()->text()); }

void EditDelete(frmMain& form) { form.rtfMain->SetSelText(QString()); }

void EditSelectAll(frmMain& form)
{
    form.rtfMain->SetSelStart(0);
    form.rtfMain->SetSelLength(form.rtfMain->TextLength());
}

} // namespace modMain
