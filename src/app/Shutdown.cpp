#include "app/Shutdown.h"

#include "app/RecoveryCopies.h"

#include "appearance/EditorFonts.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileCommands.h"
#include "documents/modRecent.h"
#include "editing/modHyperlink.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

namespace {
QString prompt(const char* key)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Prompt"), QString::fromLatin1(key),
                                   QStringLiteral("0"));
}

void storePrompt(const char* key, const char* value)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Prompt"), QString::fromLatin1(key),
                             QString::fromLatin1(value));
}

int wholeNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? int(value) : 0;
}

modMain::SaveAnswer askToSave()
{
    return modMain::AskToSaveFirst(QStringLiteral("Would you like to save your work first?"));
}

void finishClose(frmMain& form)
{
    if (form.ClearMRUOnExit == QLatin1String("Yes"))
        modSettings::DeleteRecentFileEntries();
    modRecent::LoadRecentFilesReported(form);
}
} // namespace

namespace modMain {

void ExitCommand(frmMain& form)
{
    if (prompt("On_Exit") == QLatin1String("1"))
        form.SkipExitPrompt = false;
    form.close();
}

void ExitSaveCommand(frmMain& form)
{
    Save(form);
    ExitCommand(form);
}

void TogglePromptOnExit(frmMain& form)
{
    QAction* onExit = form.menuItem(QStringLiteral("mnuPromptExit"));
    QAction* ifChanged = form.menuItem(QStringLiteral("mnuPromptIfChanged"));
    if (wholeNumber(prompt("On_Exit")) != 0) {
        onExit->setChecked(false);
        ifChanged->setEnabled(false);
        ifChanged->setChecked(false);
        storePrompt("On_Exit", "0");
        storePrompt("OIC", "0");
    } else {
        onExit->setChecked(true);
        ifChanged->setEnabled(true);
        storePrompt("On_Exit", "1");
    }
}

void TogglePromptIfChanged(frmMain& form)
{
    const bool on = wholeNumber(prompt("OIC")) != 0;
    form.menuItem(QStringLiteral("mnuPromptIfChanged"))->setChecked(!on);
    storePrompt("OIC", on ? "0" : "1");
}

void RefreshToolsMenu(frmMain& form)
{
    form.menuItem(QStringLiteral("mnuClearMRU"))->setEnabled(form.menuItem(QStringLiteral("mnuRecentFile0"))->isVisible());
    QAction* onExit = form.menuItem(QStringLiteral("mnuPromptExit"));
    QAction* ifChanged = form.menuItem(QStringLiteral("mnuPromptIfChanged"));
    const bool enabled = prompt("On_Exit") == QLatin1String("1");
    onExit->setChecked(enabled);
    ifChanged->setEnabled(enabled);
    if (!enabled)
        ifChanged->setChecked(false);
    onExit->setText(enabled ? QStringLiteral("... On Exit [ Enabled ]") : QStringLiteral("... On Exit [ Disabled ]"));
    if (enabled)
        ifChanged->setChecked(prompt("OIC") == QLatin1String("1"));
}

bool CloseQuery(frmMain& form)
{
    bool asked = false;
    if (!form.SkipExitPrompt) {
        const bool onlyIfChanged = prompt("OIC") == QLatin1String("1");
        if (!onlyIfChanged || BackupDiffers(form.document().Path())) {
            asked = true;
            switch (askToSave()) {
            case SaveAnswer::Save:
                SaveAs(form);
                return false;
            case SaveAnswer::Cancel:
                return false;
            case SaveAnswer::Discard:
                break;
            }
        }
        form.SkipExitPrompt = true;
    }
    // Edits that have not reached the document's file are never dropped without a question.
    const Document& document = form.document();
    if (!asked && document.IsModified()) {
        switch (askToSave()) {
        case SaveAnswer::Save: {
            const bool ownFile = !document.Path().isEmpty() && !document.IsUntitled();
            if (!(ownFile ? Save(form) : SaveAs(form)))
                return false;
            break;
        }
        case SaveAnswer::Cancel:
            return false;
        case SaveAnswer::Discard:
            break;
        }
    }
    finishClose(form);
    return true;
}

void EndSession(frmMain& form)
{
    // Nothing is asked while the session ends: the recovery copy keeps the text. A recovery copy
    // that start-up is still offering is the one to keep.
    // Once the copy holds the text, the journal of its edits has nothing more to give; when the
    // copy could not be written, the journal stays for the next start to offer.
    if (!form.RecoveryPending && RecoveryCopies::Write(form.document()))
        form.document().EndJournal();
    finishClose(form);
    Unload(form);
}

void SaveWindowState(frmMain& form)
{
    EditorPane& editor = *form.rtfMain;
    // The font of the whole text is the font at its start, which a selection of its first
    // character reads as one of all of it does: a selection of all of it would also be handed to
    // the desktop's primary selection, a copy of the whole text (seconds for a big file).
    editor.SetSelStart(0);
    editor.SetSelLength(qMin(1, editor.TextLength()));
    SaveFonts(editor);
    editor.SetSelLength(0);
    const QString app = AppPaths::ApplicationTitle();
    const QString settings = QStringLiteral("Settings");
    const auto number = [](double twips) { return QString::number(twips, 'f', 0); };
    modSettings::SaveSetting(app, settings, QStringLiteral("fH"), number(form.HeightTwips()));
    modSettings::SaveSetting(app, settings, QStringLiteral("fW"), number(form.WidthTwips()));
    modSettings::SaveSetting(app, settings, QStringLiteral("fT"), number(form.TopTwips()));
    modSettings::SaveSetting(app, settings, QStringLiteral("fL"), number(form.LeftTwips()));
    modSettings::SaveSetting(app, QStringLiteral("MRU"), QStringLiteral("RTS"), QString(""));
    modSettings::SaveSetting(app, QStringLiteral("MRU"), QStringLiteral("OF"), QString(""));
}

void Unload(frmMain& form)
{
    form.tmrAuto->stop();
    form.tmrLines->stop();
    SaveWindowState(form);
    // Pending window events run once, but not when the session ends: nothing may start then.
    if (!SessionEnd::Ended())
        QApplication::processEvents();
    modHyperlink::DisableURLDetect(*form.rtfMain);
    modHyperlink::RemoveLinkHandler();
    const QString scratch = AppPaths::InDocumentFolder(QStringLiteral("ftemp.tmp"));
    if (FileExists(scratch))
        QFile::remove(scratch);
    // Closing in order, the person has decided about the unsaved text. At a session end the
    // journal went already, once the recovery copy held the text.
    if (!SessionEnd::Ended())
        form.document().EndJournal();
    // The other windows of the program go with the main window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &form && window->isVisible() && window->parentWidget() == &form)
            window->close();
}

} // namespace modMain
