#pragma once

#include <functional>

class CommonDialog;
class Document;
class QPrinter;
class QWidget;

// File > Print: the print dialog, then the document's text on the chosen printer.
namespace modMain {

// Writes the text to the scratch file, shows the print dialog (over the window) and prints when it
// is accepted.
void PrintDocument(QWidget& window, Document& document, CommonDialog& dialog);

// Answers the print dialog for the person: set up the printer (a PDF file in tests) and return
// true to print, false for Cancel. An empty function restores the real dialog.
using PrintChooser = std::function<bool(QPrinter&)>;
void SetPrintChooser(PrintChooser chooser);

} // namespace modMain
