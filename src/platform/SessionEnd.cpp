/*
 * Holds the session-ended flag in a file-local boolean and dismisses open popups and dialogs
 * without running their commands.
 */
#include "platform/SessionEnd.h"

#include <QApplication>
#include <QDialog>

namespace {
bool g_ended = false;
} // namespace

namespace SessionEnd {

bool Ended() { return g_ended; }

void SetEnded(bool ended) { g_ended = ended; }

void CloseOpenDialogs()
{
    // Stops when a popup refuses to close, which would otherwise repeat forever.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

} // namespace SessionEnd
