#pragma once

#include "ui/CommonDialog.h"

#include <QString>

// What the Open and Save As dialogs show when they open: their filters, each once, and the folder
// and name they start on.
namespace FileDialogStart {

// "Plain Text (*.txt)|*.txt|All Files|*.*" as the toolkit's filter list, each entry naming its
// patterns once: "Plain Text (*.txt)" as it stands, "All Files (*)" with them added, and a list
// written with commas ("(*.htm, *.html)") written the way the toolkit reads it ("(*.htm *.html)").
// "*.*" stands for every file, with a dot in its name or without: the toolkit is given "*".
QString NameFilters(const QString& filter);

// Where a file dialog starts: in the folder of the current document, else in the folder used last,
// else in the home folder. Save As offers the current document's own name; no dialog offers a
// name left over from an earlier one. An untitled document (in the document folder) counts as
// none: the person has not chosen that folder.
QString StartPath(CommonDialog::Kind kind, const QString& currentFile, const QString& lastFolder,
                  const QString& homeFolder);

} // namespace FileDialogStart
