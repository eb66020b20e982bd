/*
 * Keeps the recent-files list in the settings section RecentFile, under keys RecentFile1 (newest)
 * to RecentFile4, and mirrors it in the File menu's items. Item 0 is made visible once any entry
 * exists, and each entry item stores its full path as its data. Adding or opening a file writes
 * the settings first, then refills the menu from them. IsInRecentMenu and OpenRecentFile work from
 * the paths stored on the items.
 */
#include "documents/modRecent.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileCommands.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QAction>

namespace {
const QString kSection = QStringLiteral("RecentFile");
constexpr int kListLength = 4;
// kListLength caps what PushRecentFile keeps and what IsInRecentMenu checks; kMenuItems caps how
// many rows LoadRecentFiles puts on the menu.
constexpr int kMenuItems = 5;

QString keyName(int i) { return QStringLiteral("RecentFile%1").arg(i); }

QAction* item(const frmMain& form, int i) { return form.menuItem(QStringLiteral("mnuRecentFile%1").arg(i)); }
} // namespace

namespace modRecent {

void LoadRecentFiles(frmMain& form)
{
    const QString app = AppPaths::ApplicationTitle();
    // An empty RecentFile1 means there is no list, so the menu is left as it is.
    if (modSettings::GetSetting(app, kSection, keyName(1), QString()).isEmpty())
        return;
    const QList<QStringList> rows = modSettings::GetAllSettings(app, kSection);
    for (int i = 0; i < rows.size() && i < kMenuItems; ++i) {
        // Each row is a key and its value, with the path in column 1. Rows are numbered on the
        // menu in the order GetAllSettings returns them.
        const QString path = rows.at(i).value(1);
        item(form, 0)->setVisible(true);
        QAction* entry = item(form, i + 1);
        // An "&" in a file name is shown, not taken as the item's access key.
        QString name = modMain::GetFileName(path);
        // A file named A&B.txt is shown as "1. A&B.txt" instead of underlining B.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        entry->setText(QStringLiteral("%1. %2").arg(i + 1).arg(name));
        entry->setData(path);
        entry->setVisible(true);
    }
}

void LoadRecentFilesReported(frmMain& form)
{
    try {
        LoadRecentFiles(form);
    } catch (const modSettings::SettingsError& error) {
        modMain::ShowMessage(QStringLiteral("Error number: %1\r\nDescription: %2").arg(error.number).arg(error.description),
                             modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
    }
}

bool IsInRecentMenu(const frmMain& form, const QString& path)
{
    for (int i = 1; i <= kListLength; ++i)
        if (item(form, i)->data().toString() == path)
            return true;
    return false;
}

void PushRecentFile(const QString& path)
{
    const QString app = AppPaths::ApplicationTitle();
    // Shifting runs from the bottom up so each value is copied before it is overwritten: 3 to 4,
    // then 2 to 3, then 1 to 2. The old fourth entry is lost. Empty keys are skipped, so a list of
    // two grows to three.
    for (int i = kListLength - 1; i >= 1; --i) {
        const QString value = modSettings::GetSetting(app, kSection, keyName(i), QString());
        if (!value.isEmpty())
            modSettings::SaveSetting(app, kSection, keyName(i + 1), value);
    }
    modSettings::SaveSetting(app, kSection, keyName(1), path);
}

void AddRecentFile(frmMain& form, const QString& path)
{
    // A path already on the menu keeps its place; only the menu is refilled.
    if (!IsInRecentMenu(form, path))
        PushRecentFile(path);
    LoadRecentFilesReported(form);
}

void OpenRecentFile(frmMain& form, int index)
{
    const QString path = item(form, index)->data().toString();
    if (!modMain::FileExists(path)) {
        modMain::ShowMessage(QStringLiteral("I'm sorry, the file you asked for does not exist"), modMain::vbInformation,
                             AppPaths::ApplicationTitle());
        return;
    }
    Document& document = form.document();
    // Nothing is loaded if the offer to save edits is declined, and no backup is made if the load
    // fails.
    if (!modMain::OfferToSaveEdits(form) || !modMain::LoadDocument(form, document, path))
        return;
    QString backup;
    // The backup is of the file just loaded, and only a successful backup is recorded on the
    // document.
    if (modMain::BackupDocument(path, &backup))
        document.SetBackupPath(backup);
    LoadRecentFilesReported(form);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

void ClearMRU(frmMain& form)
{
    // This only sets a flag on the form; the list itself stays until the program closes.
    form.ClearMRUOnExit = QStringLiteral("Yes");
    modMain::ShowMessage(QStringLiteral("MRU has been set to be cleaned when you close ") + AppPaths::ApplicationTitle(),
                         modMain::vbInformation, AppPaths::ApplicationTitle());
}

} // namespace modRecent
