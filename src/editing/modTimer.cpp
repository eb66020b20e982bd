#include "editing/modTimer.h"

#include "app/AppPaths.h"
#include "app/AtomicWrite.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "editing/frmAutoSaveInterval.h"
#include "settings/ShowMessage.h"
#include "settings/modSettings.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QTimer>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

void reportFailedSave(frmMain& form, const QString& target, const QString& reason)
{
    const QString prompt = AppPaths::ApplicationTitle() + QStringLiteral(" could not auto-save the file:") + kCrLf +
                           kCrLf + target + kCrLf + kCrLf + reason + kCrLf + kCrLf +
                           QStringLiteral("Your text is still in the editor.");
    if (form.AutoSaveFailureReported) {
        modMain::LogMessage(prompt);
        return;
    }
    form.AutoSaveFailureReported = true;
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
}
} // namespace

namespace modTimer {

int IntervalMinutes(const QString& stored)
{
    bool ok = false;
    const int minutes = stored.trimmed().toInt(&ok);
    return ok && minutes >= 1 ? minutes : 5;
}

void AutoSaveTick(frmMain& form)
{
    const int interval = IntervalMinutes(modSettings::GetSetting(
        AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QStringLiteral("AutoSaveMins"), QStringLiteral("5")));
    // A count already past a lowered interval saves now rather than never.
    if (form.AutoSaveCount < interval) {
        ++form.AutoSaveCount;
        return;
    }
    form.AutoSaveCount = 0;
    const QString target =
        form.CurrentFile.isEmpty() ? AppPaths::InApplicationFolder(QStringLiteral("temp_.tmp")) : form.CurrentFile;
    const QString caption = form.windowTitle();
    form.setWindowTitle(AppPaths::ApplicationTitle() + QStringLiteral(" [ Saving file: ") + target +
                        QStringLiteral(" ] "));
    QByteArray bytes;
    AtomicWrite::DocumentWrite written;
    if (form.document().FileBytes(&bytes))
        written = AtomicWrite::WriteDocument(target, bytes, modMain::SavingCopyPathFor(target));
    else
        written.error = QStringLiteral("The document's encoding, %1, cannot hold some of the characters it now "
                                       "holds. Save it to choose what to do.")
                            .arg(TextEncoding::Name(form.document().Encoding.kind));
    QString error = written.error;
    if (!written.keptCopy.isEmpty())
        error += QStringLiteral(" A copy of the file as it was before is in %1.")
                     .arg(QDir::toNativeSeparators(written.keptCopy));
    form.setWindowTitle(caption);
    if (!error.isEmpty()) {
        reportFailedSave(form, target, error);
        return;
    }
    form.AutoSaveFailureReported = false;
    if (target == form.CurrentFile)
        form.rtfMain->SetModified(false);
}

void ToggleAutoSave(frmMain& form, bool on)
{
    if (on)
        form.tmrAuto->start();
    else
        form.tmrAuto->stop();
    form.menuItem(QStringLiteral("mnuAutoSave"))->setChecked(on);
    form.menuItem(QStringLiteral("mnuAutoSaveInterval"))->setEnabled(on);
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                             QStringLiteral("AutoSaveEnabled"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ShowIntervalDialog(frmMain& form)
{
    frmAutoSaveInterval dialog(&form);
    dialog.exec();
}

} // namespace modTimer
