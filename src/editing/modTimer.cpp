/*
 * Runs the auto-save that a minute timer drives. AutoSave keeps a count of minutes and reads the
 * interval again on every Tick, so a changed setting counts from the next minute. When the count
 * runs out it writes the document to its own file, or to a temporary copy when the document has
 * none, and restores the window caption on every way out. ToggleAutoSave switches the timer, the
 * menu and the stored flag together, and ShowIntervalDialog opens the dialog that edits the
 * interval.
 */
#include "editing/modTimer.h"

#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "editing/frmAutoSaveInterval.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/MenuTable.h"

#include <QWidget>

#include <QAction>
#include <QDir>
#include <QTimer>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

namespace modTimer {

int IntervalMinutes(const QString& stored)
{
    bool ok = false;
    const int minutes = stored.trimmed().toInt(&ok);
    // Text that is not a whole number, or is below 1, falls back to 5: " 10 " gives 10, while "0",
    // "2.5" and "abc" each give 5.
    return ok && minutes >= 1 ? minutes : 5;
}

// The window is the QObject parent, so this object is deleted with the window.
AutoSave::AutoSave(Document& document, QWidget& window) : QObject(&window), m_document(document), m_window(window) {}

void AutoSave::reportFailedSave(const QString& target, const QString& reason)
{
    const QString prompt = AppPaths::ApplicationTitle() + QStringLiteral(" could not auto-save the file:") + kCrLf +
                           kCrLf + target + kCrLf + kCrLf + reason + kCrLf + kCrLf +
                           QStringLiteral("Your text is still in the editor.");
    // After the first failure is shown, later failures are only logged until a successful save
    // clears the flag at the end of Tick.
    if (m_failureReported) {
        modMain::LogMessage(prompt);
        return;
    }
    m_failureReported = true;
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
}

void AutoSave::Tick()
{
    const int interval = IntervalMinutes(modSettings::GetSetting(
        AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("AutoSaveMins"), QStringLiteral("5")));
    // A count already past a lowered interval saves now rather than never.
    if (m_count < interval) {
        ++m_count;
        return;
    }
    m_count = 0;
    const QString path = m_document.Path();
    // A document without a path is written as a copy to temp_.tmp in the application folder, which
    // leaves its modified state as it was.
    const QString target = path.isEmpty() ? AppPaths::InApplicationFolder(QStringLiteral("temp_.tmp")) : path;
    // The caption is kept so that every return below can put it back before any message is shown.
    const QString caption = m_window.windowTitle();
    m_window.setWindowTitle(AppPaths::ApplicationTitle() + QStringLiteral(" [ Saving file: ") + target +
                            QStringLiteral(" ] "));
    // Without a document of its own the text goes to a copy of the program's. A file another program
    // changed meanwhile is not written over without the person's word.
    if (!path.isEmpty() && m_document.FileChangedOnDisk()) {
        m_window.setWindowTitle(caption);
        reportFailedSave(target, QStringLiteral("Another program has changed the file since it was opened or saved "
                                                "here. Save it to choose what to do."));
        return;
    }
    // Edits that may damage a file that is no UTF-8 text are written only when the person says so.
    if (!path.isEmpty() && m_document.EditsMayDamageFile()) {
        m_window.setWindowTitle(caption);
        reportFailedSave(target, modMain::EditsNotAutoSaved());
        return;
    }
    const Document::WriteResult written =
        m_document.Write(target, path.isEmpty() ? Document::WriteKind::Copy : Document::WriteKind::Document);
    QString error = written.error;
    // An unencodable write replaces the writer's own error with one that names the document's
    // encoding.
    if (written.status == Document::WriteResult::Unencodable)
        error = QStringLiteral("The document's encoding, %1, cannot hold some of the characters it now "
                               "holds. Save it to choose what to do.")
                    .arg(TextEncoding::Name(m_document.Encoding().kind));
    if (!written.keptCopy.isEmpty())
        error += QStringLiteral(" A copy of the file as it was before is in %1.")
                     .arg(QDir::toNativeSeparators(written.keptCopy));
    m_window.setWindowTitle(caption);
    // Any text in error counts as a failure, even when it holds nothing but the note about a kept
    // copy.
    if (!error.isEmpty()) {
        reportFailedSave(target, error);
        return;
    }
    m_failureReported = false;
    // Only a write to the document's own path marks it saved; the temp copy never does.
    if (target == path)
        m_document.MarkSaved();
}

void ToggleAutoSave(QTimer& timer, const MenuTable::Menus& menus, bool on)
{
    // The timer's period is not touched here; it is only started or stopped.
    if (on)
        timer.start();
    else
        timer.stop();
    menus.item(QStringLiteral("mnuAutoSave"))->setChecked(on);
    menus.item(QStringLiteral("mnuAutoSaveInterval"))->setEnabled(on);
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                             QStringLiteral("AutoSaveEnabled"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ShowIntervalDialog(QWidget& owner)
{
    frmAutoSaveInterval dialog(&owner);
    // Modal: this returns only once the dialog is closed.
    dialog.exec();
}

} // namespace modTimer
