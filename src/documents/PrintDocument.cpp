#include "documents/PrintDocument.h"

#include "app/AppPaths.h"
#include "documents/DocumentIO.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <Qsci/qsciprinter.h>

#include <QPrintDialog>

namespace {
modMain::PrintChooser g_chooser;
}

namespace modMain {

void SetPrintChooser(PrintChooser chooser) { g_chooser = std::move(chooser); }

void PrintDocument(frmMain& form)
{
    const QString scratch = AppPaths::InDocumentFolder(QStringLiteral("ftemp.tmp"));
    WriteEditorText(form, scratch);
    form.cDialog->DialogTitle = QStringLiteral("Print current document");
    form.cDialog->FileName = scratch;

    QsciPrinter printer;
    printer.setDocName(form.CurrentFile.isEmpty() ? AppPaths::ApplicationTitle() : form.CurrentFile);
    bool accepted = false;
    if (g_chooser) {
        accepted = g_chooser(printer);
    } else {
        QPrintDialog dialog(&printer, &form);
        dialog.setWindowTitle(form.cDialog->DialogTitle);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted && !form.rtfMain->PrintTo(&printer))
        ShowMessage(AppPaths::ApplicationTitle() + QStringLiteral(" could not print the document."), vbExclamation,
                    AppPaths::ApplicationTitle(), QString(), 0, true);
}

} // namespace modMain
