/*
 * Prints the current document. First its text is written as a copy to a scratch file in the
 * document folder, and that path and a title go into the shared CommonDialog. Then a print dialog
 * picks the printer, and the editor pane prints onto it. A chooser set with SetPrintChooser
 * replaces the dialog until an empty one is set.
 */
#include "documents/PrintDocument.h"

#include "documents/Document.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"

#include <Qsci/qsciprinter.h>

#include <QPrintDialog>

namespace {
modMain::PrintChooser g_chooser;
}

namespace modMain {

void SetPrintChooser(PrintChooser chooser) { g_chooser = std::move(chooser); }

void PrintDocument(QWidget& window, Document& document, CommonDialog& dialog)
{
    const QString scratch = AppPaths::InDocumentFolder(QStringLiteral("ftemp.tmp"));
    document.Write(scratch, Document::WriteKind::Copy);
    dialog.DialogTitle = QStringLiteral("Print current document");
    dialog.FileName = scratch;

    QsciPrinter printer;
    // An unsaved document has no path, so the print job takes the program's title instead.
    printer.setDocName(document.Path().isEmpty() ? AppPaths::ApplicationTitle() : document.Path());
    bool accepted = false;
    if (g_chooser) {
        accepted = g_chooser(printer);
    } else {
        QPrintDialog printDialog(&printer, &window);
        printDialog.setWindowTitle(dialog.DialogTitle);
        accepted = printDialog.exec() == QDialog::Accepted;
    }
    // A cancelled dialog prints nothing and reports nothing; only a failed print after acceptance
    // shows the message.
    if (accepted && !document.Pane().PrintTo(&printer))
        ShowMessage(AppPaths::ApplicationTitle() + QStringLiteral(" could not print the document."), vbExclamation,
                    AppPaths::ApplicationTitle(), QString(), 0, true);
}

} // namespace modMain
