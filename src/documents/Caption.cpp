/*
 * Builds the window caption from the application title and, except while loading, the line count
 * and caret position, then sets it on the window. UpdateCaption reports a command outside 0 to 3
 * and returns before it reads the pane.
 */
#include "documents/Caption.h"

#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "editor/EditorPane.h"
#include "editor/modLines.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"

#include <QWidget>

namespace modMain {

// For example, command 1 with "a.txt", 10, 3 and 4 gives the title + " [ a.txt ] Lines: 10 | Col:
// 3 | Current Line: 4". Commands 0 and 3 label the position X and Y instead, and command 2 shows
// no numbers.
QString ComposeCaption(int command, const QString& fileName, int lineCount, int column, int line)
{
    const QString title = AppPaths::ApplicationTitle();
    const QString counts = QStringLiteral("Lines: %1 | ").arg(lineCount);
    switch (command) {
    case 0:
        return title + QStringLiteral(" [ Untitled.pyxn ] ") + counts + QStringLiteral("X: %1 | Y: %2").arg(column).arg(line);
    case 1:
        return title + QStringLiteral(" [ ") + fileName + QStringLiteral(" ] ") + counts +
               QStringLiteral("Col: %1 | Current Line: %2").arg(column).arg(line);
    case 2:
        return title + QStringLiteral(" [ Loading: ") + fileName + QStringLiteral(" ] ");
    case 3:
        return title + QStringLiteral(" [ No document loaded ] ") + counts +
               QStringLiteral("X: %1 | Y: %2").arg(column).arg(line);
    default:
        // Unreachable from UpdateCaption, which checks the range first.
        return QString();
    }
}

void UpdateCaption(QWidget& window, const Document& document, int command)
{
    if (command < 0 || command > 3) {
        const QString crlf = QStringLiteral("\r\n");
        ShowMessage(QStringLiteral("Invalid command at entry: UpdateCaption") + crlf + crlf +
                        QStringLiteral("Command value requested: ") + QString::number(command) + crlf +
                        QStringLiteral("Valid value's: 0, 1, 2"),
                    vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
        return;
    }
    int lines = 0, column = 0, line = 0;
    // While loading, the pane is not read; the zeros passed are unused because command 2 shows no
    // numbers.
    if (command != 2) {
        const EditorPane& editor = document.Pane();
        lines = modLines::GetLineCount(editor);
        column = modLines::GetCurrentColumn(editor);
        line = modLines::GetCurrentLine(editor);
    }
    window.setWindowTitle(ComposeCaption(command, GetFileName(document.Path()), lines, column, line));
}

} // namespace modMain
