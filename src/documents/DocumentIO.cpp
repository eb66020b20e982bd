#include "documents/DocumentIO.h"

#include "app/AppPaths.h"
#include "app/AtomicWrite.h"
#include "documents/Caption.h"
#include "documents/FileCommands.h"
#include "settings/ShowMessage.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

void reportFailure(const QString& what, const QString& path, const QString& reason, const QString& tail = QString())
{
    QString prompt = AppPaths::ApplicationTitle() + what + kCrLf + kCrLf + path + kCrLf + kCrLf + reason;
    if (!tail.isEmpty())
        prompt += kCrLf + kCrLf + tail;
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
}
} // namespace

namespace modMain {

bool ReadDocument(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    QString reason;
    if (!info.exists()) {
        reason = QStringLiteral("The file does not exist.");
    } else if (info.isDir()) {
        reason = QStringLiteral("This is a folder, not a file.");
    } else if (!info.isFile()) {
        // A pipe or a device would block or never end.
        reason = QStringLiteral("This is not an ordinary file (a device or a pipe).");
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            *bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return true;
        }
        reason = file.errorString();
    }
    reportFailure(QStringLiteral(" could not open the file:"), path, reason);
    return false;
}

bool WriteEditorText(frmMain& form, const QString& path)
{
    const QString error = AtomicWrite::WriteFile(path, form.rtfMain->TextBytes());
    if (error.isEmpty())
        return true;
    reportFailure(QStringLiteral(" could not save the file:"), path, error,
                  QStringLiteral("The file was not changed and your text is still in the editor."));
    return false;
}

bool LoadDocument(frmMain& form, const QString& path)
{
    QByteArray bytes;
    if (!ReadDocument(path, &bytes))
        return false;
    form.CurrentFile = path;
    UpdateCaption(form, 2);
    form.rtfMain->SetTextBytes(bytes);
    UpdateCaption(form, 1);
    form.rtfMain->SetSelStart(0);
    return true;
}

bool OfferToSaveEdits(frmMain& form)
{
    if (!form.rtfMain->IsModified())
        return true;
    const short answer = ShowMessage(QStringLiteral("Would you like to save your work first?"), vbYesNo + vbQuestion,
                                     AppPaths::ApplicationTitle());
    return answer != vbYes || Save(form);
}

} // namespace modMain
