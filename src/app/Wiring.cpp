/*
 * Builds the main window's behaviour by connecting its named menu items, menu-opening signals,
 * editor-pane signals, file tree, auto-save timer and closing hooks to free command functions in
 * the modMain, modRecent, modFind, modTheme, modTimer and modHelp namespaces. AssembleWindow gives
 * the window its Document first and only then runs the wire functions, because their lambdas
 * capture pointers to the form, its editor and that Document. Every connection uses the form, or
 * the auto-save object, as its context object, so Qt removes it when that object is destroyed. A
 * property on the form marks it as assembled, so a second call adds no duplicate connections.
 */
#include "app/Wiring.h"

#include "app/Shutdown.h"
#include "appearance/EditorFonts.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/EncodingCommands.h"
#include "documents/FileCommands.h"
#include "documents/FileTree.h"
#include "documents/modRecent.h"
#include "documents/OtherFileCommands.h"
#include "documents/PrintDocument.h"
#include "editing/EditCommands.h"
#include "editing/EditTools.h"
#include "editing/modHyperlink.h"
#include "editing/modPasteHTML.h"
#include "editing/modTimer.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "help/modHelp.h"
#include "platform/AppPaths.h"
#include "search/modFind.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"
#include "ui/frmMain.h"
#include "ui/LayoutWindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

using modMain::UpdateCaption;

// Connects a menu item, by its name, to a command.
void on(frmMain& form, const QString& name, std::function<void()> command)
{
    // Items are found by object name; the assert stops debug builds when a name matches no item in
    // the menus.
    QAction* item = form.menuItem(name);
    Q_ASSERT(item);
    // The triggered flag is dropped here; the checkable items that need their new state are
    // connected directly further down.
    QObject::connect(item, &QAction::triggered, &form, [command = std::move(command)] { command(); });
}

// The command runs each time the named menu is about to pop up, just before its items are shown.
void onOpening(frmMain& form, const char* menu, std::function<void()> command)
{
    QObject::connect(form.menu(QString::fromLatin1(menu)), &QMenu::aboutToShow, &form,
                     [command = std::move(command)] { command(); });
}

void wireFileMenu(frmMain& form)
{
    // The lambdas copy this pointer, not the reference parameter; the form is also the context of
    // each connection, so no lambda runs after it is gone.
    frmMain* f = &form;
    on(form, QStringLiteral("mnuNewDocument"), [f] { modMain::NewDocument(*f); });
    on(form, QStringLiteral("mnuNewWindow"), [f] { modMain::NewWindow(*f); });
    on(form, QStringLiteral("mnuOpen"), [f] { modMain::Open(*f); });
    on(form, QStringLiteral("mnuReOpen"), [f] { modMain::ReOpenOriginal(*f); });
    on(form, QStringLiteral("mnuClose"), [f] { modMain::Close(*f); });
    on(form, QStringLiteral("mnuCloseAll"), [f] { modMain::CloseAll(*f); });
    on(form, QStringLiteral("nnuSave"), [f] { modMain::Save(*f); });
    on(form, QStringLiteral("mnuSaveAs"), [f] { modMain::SaveAs(*f); });
    on(form, QStringLiteral("mnuPrint"), [f] { modMain::PrintDocument(*f, f->document(), *f->cDialog); });
    on(form, QStringLiteral("mnuProperties"), [f] { modMain::Properties(*f); });
    // There are five recent-file items, mnuRecentFile1 to mnuRecentFile5; each lambda keeps its
    // own i, so clicking item 3 passes 3 to OpenRecentFile.
    for (int i = 1; i <= 5; ++i)
        on(form, QStringLiteral("mnuRecentFile%1").arg(i), [f, i] { modRecent::OpenRecentFile(*f, i); });
    on(form, QStringLiteral("mnuExitSave"), [f] { modMain::ExitSaveCommand(*f); });
    on(form, QStringLiteral("mnuExit"), [f] { modMain::ExitCommand(*f); });
    // The File menu's command runs on every opening, before the person sees its items.
    onOpening(form, "mnuFile", [f] { modMain::FileMenuOpening(*f); });
}

void wireEditMenu(frmMain& form)
{
    frmMain* f = &form;
    // Most Edit commands need only the editor pane, so their lambdas capture it and skip the form.
    EditorPane& editor = *form.rtfMain;
    EditorPane* e = &editor;
    on(form, QStringLiteral("mnuUndo"), [e] { modMain::EditUndo(*e); });
    // Redo also receives the Undo and Redo items, looked up by name at each click rather than once
    // here.
    on(form, QStringLiteral("mnuRedo"), [e, f] {
        modMain::EditRedo(*e, *f->menuItem(QStringLiteral("mnuUndo")), *f->menuItem(QStringLiteral("mnuRedo")));
    });
    on(form, QStringLiteral("mnuCut"), [e] { modMain::EditCut(*e); });
    on(form, QStringLiteral("mnuCopy"), [e] { modMain::EditCopy(*e); });
    on(form, QStringLiteral("mnuPaste"), [e] { modMain::EditPaste(*e); });
    on(form, QStringLiteral("mnuPasteHTML"), [e] { modPasteHTML::PasteHTML(*e); });
    on(form, QStringLiteral("mnuDelete"), [e] { modMain::EditDelete(*e); });
    on(form, QStringLiteral("mnuClear"), [f] { modMain::Clear(*f); });
    on(form, QStringLiteral("mnuSelectAll"), [e] { modMain::EditSelectAll(*e); });
    on(form, QStringLiteral("mnuSort"), [e] { modMain::SortAlphabetical(*e); });
    on(form, QStringLiteral("mnuSortNumerical"), [e] { modMain::SortNumerical(*e); });
    // This table pairs each time-and-date item with the form it inserts, so one loop wires all
    // five.
    const std::pair<const char*, TimeDate::Form> timeDates[] = {
        {"mnuTDDefault", TimeDate::Form::Default},     {"mnuTDLongDate", TimeDate::Form::LongDate},
        {"mnuTDShortDate", TimeDate::Form::ShortDate}, {"mnuTDLongTime", TimeDate::Form::LongTime},
        {"mnuTDShortTime", TimeDate::Form::ShortTime},
    };
    // kind = kind copies the structured binding into the lambda, because a structured binding
    // cannot be captured by name before C++20.
    for (const auto& [name, kind] : timeDates)
        on(form, QString::fromLatin1(name), [e, kind = kind] { modMain::InsertTimeDate(*e, kind); });
    on(form, QStringLiteral("mnuWordWrap"), [f] { modMain::ToggleWordWrap(*f); });
    // The font command receives the editor pane, the common dialog and the line gutter, all read
    // from the form at the moment of the click.
    on(form, QStringLiteral("mnuSetFont"), [f] { modMain::SetFont(*f->rtfMain, *f->cDialog, *f->picLines); });
}

void wireToolsMenu(frmMain& form)
{
    frmMain* f = &form;
    // This is safe to take once only because AssembleWindow has already set the document before
    // this function runs.
    Document* d = &form.document();
    on(form, QStringLiteral("mnuFReplace"), [f, d] { modFind::ShowFindReplace(*f, *d); });
    // Each line-end item is paired with its ending: LF, CR, or CR LF; the lambda keeps the ending
    // as its own QByteArray.
    const std::pair<const char*, const char*> lineEnds[] = {
        {"mnuConvertFileLinux", "\n"}, {"mnuConvertFileMAC", "\r"}, {"mnuConvertFileWindows", "\r\n"}};
    for (const auto& [name, lineEnd] : lineEnds)
        on(form, QString::fromLatin1(name),
           [f, d, lineEnd = QByteArray(lineEnd)] { modMain::ConvertFile(*d, lineEnd, f->menus()); });
    // Every encoding kind needs both a mnuReopen and a mnuConvertTo item with the suffix
    // EncodingItemSuffix gives; a missing one trips the assert in on.
    for (const TextEncoding::Kind kind : TextEncoding::Choices()) {
        const QString suffix = modMain::EncodingItemSuffix(kind);
        on(form, QStringLiteral("mnuReopen") + suffix, [f, kind] { modMain::ReopenWithEncoding(*f, kind); });
        on(form, QStringLiteral("mnuConvertTo") + suffix, [f, kind] { modMain::ConvertToEncoding(*f, kind); });
    }
    // The encoding submenu is refreshed by MarkShownEncoding each time it opens.
    onOpening(form, "mnuReopenEncoding", [f] { modMain::MarkShownEncoding(*f); });
    on(form, QStringLiteral("mnuFTree"), [f] { modMain::ToggleFileTree(*f); });
    on(form, QStringLiteral("mnuLNumber"), [f] { modMain::ToggleLineNumbers(*f); });
    // A checkable item has already changed its check mark when it reports the click.
    QObject::connect(form.menuItem(QStringLiteral("mnuAutodetect")), &QAction::triggered, &form, [f](bool checked) {
        modHyperlink::SetAutodetect(*f->rtfMain, *f->menuItem(QStringLiteral("mnuAutodetect")), checked);
    });
    // The numbers follow modTheme's table order: 1 selects its first entry and 4 its last.
    const std::pair<const char*, int> themes[] = {
        {"mnuThemeStandard", 1}, {"mnuThemeDOS", 2}, {"mnuThemeDOSEditor", 3}, {"mnuThemeNightVision", 4}};
    for (const auto& [name, n] : themes)
        on(form, QString::fromLatin1(name), [f, n = n] { modTheme::ApplyTheme(*f->rtfMain, f->menus(), n); });
    on(form, QStringLiteral("mnuClearBackup"), [f] { modMain::ClearBackups(*f); });
    on(form, QStringLiteral("mnuClearMRU"), [f] { modRecent::ClearMRU(*f); });
    // Auto-save gets the check state from triggered, like Autodetect above, along with the
    // window's timer and menus.
    QObject::connect(form.menuItem(QStringLiteral("mnuAutoSave")), &QAction::triggered, &form,
                     [f](bool checked) { modTimer::ToggleAutoSave(*f->tmrAuto, f->menus(), checked); });
    on(form, QStringLiteral("mnuAutoSaveInterval"), [f] { modTimer::ShowIntervalDialog(*f); });
    on(form, QStringLiteral("mnuPromptExit"), [f] { modMain::TogglePromptOnExit(*f); });
    on(form, QStringLiteral("mnuPromptIfChanged"), [f] { modMain::TogglePromptIfChanged(*f); });
    // The Tools menu is refreshed by RefreshToolsMenu on every opening.
    onOpening(form, "mnuTools", [f] { modMain::RefreshToolsMenu(*f); });
}

void wireHelpMenu(frmMain& form)
{
    frmMain* f = &form;
    // These help commands receive neither the window nor its document.
    on(form, QStringLiteral("mnuContents"), [] { modHelp::Contents(); });
    on(form, QStringLiteral("mnuHomepage"), [] { modHelp::Homepage(); });
    on(form, QStringLiteral("mnuFeedback"), [] { modHelp::Feedback(); });
    on(form, QStringLiteral("mnuNewVersion"), [] { modHelp::CheckForNewVersion(); });
    on(form, QStringLiteral("mnuAbout"), [f] { modHelp::ShowAbout(*f); });
    on(form, QStringLiteral("mnuDeclaration"), [f] { modHelp::ShowCredits(*f); });
    // Opening the Help menu passes only the menu table, not the form.
    onOpening(form, "mnuHelp", [f] { modHelp::HelpMenuOpening(f->menus()); });
}

// The caption follows typing, clicks and text changes; with no document loaded, typing makes a new
// untitled one.
void wireCaption(frmMain& form)
{
    frmMain* f = &form;
    Document& document = form.document();
    Document* d = &document;
    // An empty Path counts as no document: the caption is updated with 0 and then NewUntitled
    // runs; any document with a path is updated with 1.
    const auto refresh = [f, d] {
        if (d->Path().isEmpty()) {
            UpdateCaption(*f, *d, 0);
            d->NewUntitled();
        } else {
            UpdateCaption(*f, *d, 1);
        }
    };
    EditorPane* editor = form.rtfMain;
    // Change is ignored while CaptionLocked is set; Click and KeyPress below refresh whether or
    // not it is set.
    QObject::connect(editor, &EditorPane::Change, &form, [f, refresh] {
        if (!f->CaptionLocked)
            refresh();
    });
    QObject::connect(editor, &EditorPane::Click, &form, refresh);
    QObject::connect(editor, &EditorPane::KeyPress, &form, refresh);
    // While a loaded text's long lines are laid out, the caption says the document is loading.
    QObject::connect(editor, &EditorPane::LongLinesLayout, &form, [f, d, refresh](bool started) {
        if (f->CaptionLocked)
            return;
        if (started && !d->Path().isEmpty())
            UpdateCaption(*f, *d, 2);
        else
            refresh();
    });
    // Arrow keys, the page keys and commands move the caret without typing: the column and line
    // shown follow it. With no document there is nothing to follow (and no untitled one to make).
    QObject::connect(editor, &EditorPane::SelChange, &form, [f, d] {
        if (!d->Path().isEmpty() && !f->CaptionLocked)
            UpdateCaption(*f, *d, 1);
    });
}

void wireControls(frmMain& form)
{
    frmMain* f = &form;
    EditorPane* editor = form.rtfMain;
    // The handler receives the key by reference; only plain Ctrl+V matches, so Ctrl+Shift+V has
    // another modifier and passes through.
    QObject::connect(editor, &EditorPane::KeyDown, &form, [editor](EditorKeyEvent& key) {
        // Ctrl+V alone pastes through the Paste command, never by the editor itself.
        if (key.keyCode == Qt::Key_V && key.modifiers == Qt::ControlModifier) {
            // Clearing keyCode before pasting keeps the editor from handling the key itself, so
            // the text is pasted only once.
            key.keyCode = 0;
            modMain::EditPaste(*editor);
        }
    });
    QObject::connect(editor, &EditorPane::FilesDropped, &form,
                     [f](const QStringList& paths) { modMain::FileDropped(*f, paths); });
    QObject::connect(editor, &EditorPane::MouseDown, &form,
                     [f](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& globalPos) {
                         // The right-click menu is the Edit menu itself, so its items run the same
                         // commands as from the menu bar.
                         if (button == Qt::RightButton)
                             f->menu(QStringLiteral("mnuEdit"))->popup(globalPos);
                     });
    QObject::connect(form.tvFiles, &QTreeWidget::itemClicked, &form,
                     [f](QTreeWidgetItem* node) { modMain::SwitchToNode(*f, node); });
    modMain::InstallTreeKeys(form);
    QObject::connect(&form, &frmMain::TreeMenuRequested, &form,
                     [f](const QPoint& globalPos) { modMain::ShowTreeMenu(*f, globalPos); });
    // The timer's timeout calls Tick; with autoSave as the context, that connection ends if the
    // AutoSave object is destroyed.
    auto* autoSave = new modTimer::AutoSave(form.document(), form);
    QObject::connect(form.tmrAuto, &QTimer::timeout, autoSave, &modTimer::AutoSave::Tick);
    // The dialog calls this each time it needs the path, so it gets the document's current path,
    // not the one at start-up.
    form.cDialog->SetDocumentPath([d = &form.document()] { return d->Path(); });
    // The handle is kept so Unload can cut exactly this connection.
    const QMetaObject::Connection watching = QObject::connect(
        &form.document(), &Document::FileChangedElsewhere, &form, [f] { modMain::FileChangedElsewhere(*f); });
    // why comes from the Document; the message joins the title, the document folder in native
    // separators, the reason, and advice after a blank line made of two CR LFs.
    QObject::connect(&form.document(), &Document::JournalTrouble, &form, [](const QString& why) {
        const QString title = AppPaths::ApplicationTitle();
        const QString crlf = QStringLiteral("\r\n");
        modMain::ShowMessage(title + QStringLiteral(" cannot keep the journal of your unsaved edits in ") +
                                 QDir::toNativeSeparators(AppPaths::DocumentFolder()) + QStringLiteral(": ") + why +
                                 QLatin1Char('.') + crlf + crlf +
                                 QStringLiteral("Until it can again, your unsaved edits are not protected against a "
                                                "crash: save them to keep them. It tries again by itself."),
                             modMain::vbExclamation, title, QString(), 0, true);
    });
    // The window calls these hooks when it closes; it knows only that CloseQuery returns the
    // answer of modMain::CloseQuery.
    form.CloseQuery = [f] { return modMain::CloseQuery(*f); };
    // A window on its way out asks nothing more about the file.
    form.Unload = [f, watching] {
        // Disconnecting before Unload means a change reported during Unload no longer reaches
        // FileChangedElsewhere.
        QObject::disconnect(watching);
        modMain::Unload(*f);
    };
    // Ending the desktop session goes through EndSession rather than the close hooks above.
    QObject::connect(&form, &frmMain::SessionEnding, &form, [f] { modMain::EndSession(*f); });
}

} // namespace

namespace modMain {

void AssembleWindow(frmMain& form)
{
    // The dynamic property pyxAssembled stops a second assembly, which would run each command
    // twice per click.
    if (form.property("pyxAssembled").toBool())
        return;
    form.setProperty("pyxAssembled", true);
    // The Document is built on the editor pane and parented to the form, so Qt deletes it with the
    // window; it must exist before the wire functions below, which capture it.
    form.setDocument(new Document(*form.rtfMain, &form));
    wireFileMenu(form);
    wireEditMenu(form);
    wireToolsMenu(form);
    wireHelpMenu(form);
    wireCaption(form);
    wireControls(form);
}

} // namespace modMain
