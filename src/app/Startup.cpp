#include "app/Startup.h"

#include "app/JournalRecovery.h"
#include "app/RecoveryCopies.h"
#include "app/Wiring.h"
#include "appearance/EditorFonts.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileTree.h"
#include "documents/modRecent.h"
#include "editing/modHyperlink.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"
#include "platform/Twips.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A failure of one of the window-load steps, reported with its number and description.
struct LoadFailure
{
    int number;
    QString description;
};

QString setting(const QString& section, const QString& key, const QString& defaultValue)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), section, key, defaultValue);
}

// Settings text to a number; text that is no number fails the step.
double toNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw LoadFailure{13, QStringLiteral("Type mismatch")};
    return value;
}

long toWholeNumber(const QString& text) { return std::lround(toNumber(text)); }

QString text(double number) { return QString::number(number, 'f', 0); }

void loadGeometry(frmMain& form)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const double screenHeight = Twips::FromPixels(area.height());
    const double screenWidth = Twips::FromPixels(area.width());

    const double height = toNumber(setting(QStringLiteral("Settings"), QStringLiteral("fH"), QStringLiteral("5265")));
    form.SetGeometryTwips(0, 0, form.WidthTwips(), height);
    const double width = toNumber(setting(QStringLiteral("Settings"), QStringLiteral("fW"), QStringLiteral("7000")));
    form.SetGeometryTwips(0, 0, width, height);
    const double top =
        toNumber(setting(QStringLiteral("Settings"), QStringLiteral("fT"), text(screenHeight / 2 - height / 2)));
    const double left =
        toNumber(setting(QStringLiteral("Settings"), QStringLiteral("fL"), text(screenWidth / 2 - width / 2)));
    form.SetGeometryTwips(top, left, width, height);
}

void loadSwitches(frmMain& form)
{
    switch (toWholeNumber(setting(QStringLiteral("Settings"), QStringLiteral("Wordwrap"), QStringLiteral("0")))) {
    case 0:
        form.menuItem(QStringLiteral("mnuWordWrap"))->setChecked(false);
        form.rtfMain->SetRightMargin(Twips::NoWrapMargin);
        break;
    case 1:
        form.menuItem(QStringLiteral("mnuWordWrap"))->setChecked(true);
        form.rtfMain->SetRightMargin(form.rtfMain->WidthTwips() - 100);
        break;
    default:
        break;
    }
    const bool autoSave =
        toWholeNumber(setting(QStringLiteral("Settings"), QStringLiteral("AutoSaveEnabled"), QStringLiteral("0"))) != 0;
    if (autoSave)
        form.tmrAuto->start();
    else
        form.tmrAuto->stop();
    form.menuItem(QStringLiteral("mnuAutoSave"))->setChecked(autoSave);
    form.menuItem(QStringLiteral("mnuAutoSaveInterval"))->setEnabled(autoSave);
    const bool tree =
        toWholeNumber(setting(QStringLiteral("Settings"), QStringLiteral("ShowTree"), QStringLiteral("0"))) != 0;
    form.menuItem(QStringLiteral("mnuFTree"))->setChecked(tree);
}

// Offers the text saved when the system last shut down with the program running.
void offerRecovery(frmMain& form)
{
    if (toWholeNumber(setting(QStringLiteral("Errors"), QStringLiteral("BadUnload"), QStringLiteral("0"))) != 1)
        return;
    const QString title = AppPaths::ApplicationTitle();
    form.RecoveryPending = true;
    const short answer = modMain::ShowMessage(
        title + QStringLiteral(" was not shutdown correctly, would you like to recover the last open file?"),
        modMain::vbYesNo + modMain::vbInformation, title, QString(), 0, true);
    form.RecoveryPending = false;
    // The session ended while the question was open: it comes again at the next start.
    if (SessionEnd::Ended())
        return;
    // Answered either way: the next start must not offer the same, ever older copy again.
    modSettings::SaveSetting(title, QStringLiteral("Errors"), QStringLiteral("BadUnload"), QStringLiteral("0"));
    if (answer != modMain::vbYes)
        return;
    const QString recovery = RecoveryCopies::MainCopyPath();
    Document& document = form.document();
    QString error;
    if (!document.Load(recovery, &error))
        throw LoadFailure{53, error};
    // The recovered text is in no document's file yet: it is unsaved text.
    document.SetModified(true);
    document.SetPath(recovery);
    modMain::AddFileToTree(*form.tvFiles, recovery, recovery);
    modMain::UpdateCaption(form, document, 1);
}

// Offers the copies that other windows of the program kept when the session ended. Yes shows one
// as a new untitled document with unsaved text; No deletes it.
void offerOtherRecoveryCopies(frmMain& form)
{
    const QString title = AppPaths::ApplicationTitle();
    for (const QString& copy : RecoveryCopies::OtherCopies()) {
        form.RecoveryPending = true;
        const short answer = modMain::ShowMessage(
            title + QStringLiteral(" was not shutdown correctly in another window as well, would you like to "
                                   "recover the file that was open there?"),
            modMain::vbYesNo + modMain::vbInformation, title, QString(), 0, true);
        form.RecoveryPending = false;
        if (SessionEnd::Ended())
            return;
        if (answer != modMain::vbYes) {
            QFile::remove(copy);
            continue;
        }
        // Under a name of its own, so that it is not offered again; the text is unsaved.
        const QString untitled = RecoveryCopies::FreeUntitledPath();
        Document& document = form.document();
        QString error;
        if (!QFile::rename(copy, untitled) || !document.Load(untitled, &error))
            continue;
        document.SetPath(untitled);
        document.SetModified(true);
        modMain::AddFileToTree(*form.tvFiles, modMain::GetFileName(untitled), untitled);
        modMain::UpdateCaption(form, document, 1);
    }
}

void loadWindow(frmMain& form)
{
    loadGeometry(form);
    form.setWindowTitle(AppPaths::ApplicationTitle());
    modMain::LoadFonts(*form.rtfMain);
    modMain::ResetTree(*form.tvFiles);
    form.tvFiles->topLevelItem(0)->setExpanded(true);
    // Backup copies, journals and recovery copies hold the person's text: only they may read them.
    AppPaths::MakePrivateFolder(AppPaths::DocumentFolder(), true);
    loadSwitches(form);
    offerRecovery(form);
    offerOtherRecoveryCopies(form);
    try {
        modRecent::LoadRecentFiles(form);
    } catch (const modSettings::SettingsError& error) {
        throw LoadFailure{error.number, error.description};
    }
    form.SkipExitPrompt = true;
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

void reportLoadFailure(const LoadFailure& failure)
{
    modMain::ShowMessage(QStringLiteral("Error number: ") + QString::number(failure.number) + kCrLf +
                             QStringLiteral("Description: ") + failure.description + kCrLf +
                             QStringLiteral("Source: frmMain") + kCrLf + QStringLiteral("Line: 0"),
                         modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
}

void openUntitled(frmMain& form, const QString& untitledPath)
{
    modMain::AddFileToTree(*form.tvFiles, modMain::GetFileName(untitledPath), untitledPath);
    modMain::CreateUntitledFile(untitledPath);
    form.document().SetPath(untitledPath);
}

// A file this big takes long enough to load that the window is shown first.
constexpr qint64 kShowWindowFirstFrom = 32 * 1024 * 1024;
// The longest wait for the window system to put the new window on screen.
constexpr int kExposeWaitMs = 300;

// Shows the window with the loading caption and paints it before a big file is loaded: the load
// keeps the event loop until it ends, and repaints the window only for its progress bar. Input
// waits until the load is over.
void showBeforeLoading(frmMain& form, const Document& document)
{
    modMain::UpdateCaption(form, document, 2);
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    form.repaint();
}

// Asks whether to go on with a blank document after the command-line file failed to open.
bool askForBlankDocument(const QString& path)
{
    const QString title = AppPaths::ApplicationTitle();
    const QString prompt = title + QStringLiteral(" could not verify the path for the following file.") + kCrLf + kCrLf +
                           QStringLiteral("Filename: ") + modMain::GetFileName(path) + kCrLf +
                           QStringLiteral("Path: ") + path + kCrLf + kCrLf +
                           QStringLiteral("Would you like to load a blank file instead?");
    return modMain::ShowMessage(prompt, modMain::vbYesNo + modMain::vbExclamation, title, QString(), 0, true) ==
           modMain::vbYes;
}

// The application folder named by PYX_DUDOR_HOME may not exist yet: it is made, with its parents,
// readable by its owner only (as is a per-user folder found looser; the folder of a portable copy's
// program is left as it is). When it cannot be, nothing the program keeps (settings, backups, the
// log) can be written, and the person is told so once.
void ensureApplicationFolder()
{
    const QString folder = AppPaths::ApplicationFolder();
    const bool programFolder =
        QFileInfo(folder).canonicalFilePath() == QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    if (AppPaths::MakePrivateFolder(folder, !programFolder) && QFileInfo(folder).isWritable())
        return;
    modMain::ShowMessage(AppPaths::ApplicationTitle() + QStringLiteral(" cannot create or write its folder:") +
                             kCrLf + kCrLf + QDir::toNativeSeparators(folder) + kCrLf + kCrLf +
                             QStringLiteral("Settings, backup copies and the error log will not be kept."),
                         modMain::vbExclamation, AppPaths::ApplicationTitle());
}

} // namespace

namespace modMain {

QString CommandLinePath(const QStringList& arguments)
{
    const QString given = arguments.join(QLatin1Char(' '));
    if (given.isEmpty())
        return given;
    // A document is known by its full path: a name given relative to the folder the program was
    // started in must not become a second document when the same file is opened again.
    const auto full = [](const QString& name) { return QDir::cleanPath(QDir::current().absoluteFilePath(name)); };
    // The name of a file that exists is taken as it is, quotes and all; only a name that names no
    // file loses its quotes, which a shell or a shortcut may have left around it.
    const QString asGiven = full(given);
    if (QFileInfo::exists(asGiven))
        return asGiven;
    return full(QString(given).remove(QLatin1Char('"')));
}

bool StartUp(frmMain& form, const QString& path)
{
    AssembleWindow(form);
    ensureApplicationFolder();
    const QString untitledPath = path.isEmpty() ? NewUntitledPath() : QString();
    try {
        loadWindow(form);
    } catch (const LoadFailure& failure) {
        reportLoadFailure(failure);
    }

    if (path.isEmpty()) {
        // A recovered copy may have been given that name meanwhile.
        openUntitled(form, QFileInfo::exists(untitledPath) ? RecoveryCopies::FreeUntitledPath() : untitledPath);
    } else if (!ConfirmLoadSize(path)) {
        openUntitled(form, NewUntitledPath());
    } else {
        Document& document = form.document();
        document.SetPath(path);
        if (QFileInfo(path).size() >= kShowWindowFirstFrom)
            showBeforeLoading(form, document);
        if (document.Load(path, nullptr)) {
            AddFileToTree(*form.tvFiles, path, path);
            UpdateCaption(form, document, 1);
            form.rtfMain->SetSelStart(0);
            modTheme::LoadTheme(*form.rtfMain, form.menus());
            TellHowShown(document);
        } else if (document.ClearPath(), askForBlankDocument(path)) {
            openUntitled(form, NewUntitledPath());
        } else {
            form.closeByProgram();
            return false;
        }
    }
    // As for File > Open, a copy of the command line's file as it was, which recovery of unsaved edits
    // falls back on should another program change the file; taken once the edits a copy that died
    // left are offered, since their text may stand on the copy taken last time.
    const bool recovered = OfferJournals(form);
    Document& document = form.document();
    if (!recovered && !path.isEmpty() && document.Path() == path) {
        QString backup;
        if (BackupDocument(path, &backup))
            document.SetBackupPath(backup);
    }
    // From here on every edit of the shown document is journaled until it is saved.
    form.document().SetJournaling(true);
    modHyperlink::StartUpURLDetect(*form.rtfMain, *form.menuItem(QStringLiteral("mnuAutodetect")));
    return true;
}

} // namespace modMain
