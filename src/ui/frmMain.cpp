#include "ui/frmMain.h"

#include "app/AppPaths.h"
#include "app/SessionEnd.h"
#include "app/Shutdown.h"
#include "appearance/EditorFonts.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/EncodingCommands.h"
#include "documents/FileCommands.h"
#include "documents/FileTree.h"
#include "documents/OtherFileCommands.h"
#include "documents/PrintDocument.h"
#include "documents/modRecent.h"
#include "editing/EditCommands.h"
#include "editing/EditTools.h"
#include "editing/LineGutter.h"
#include "editing/modHyperlink.h"
#include "editing/modTimer.h"
#include "help/modHelp.h"
#include "search/modFind.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"
#include "ui/EditorPane.h"
#include "ui/LayoutWindow.h"
#include "ui/MenuTable.h"
#include "ui/SplitterGrip.h"
#include "ui/TreeIcons.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QString kRootKey = QStringLiteral("ROOT");
const QString kRootText = QStringLiteral("Pyx_Dudor");
constexpr double kDesignHeight = 5265;
constexpr double kDesignWidth = 7000;
} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), m_document(std::make_unique<Document>()), CurrentFile(m_document->Path),
      LastBackupPath(m_document->LastBackupPath), m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppPaths::ApplicationTitle());
    setWindowIcon(TreeIcons::Image(QStringLiteral("imgPYXN")));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);
    createControls();
    createMenu();
    wireMenu();
    modMain::InstallEditTools(*this);
    modMain::InstallEncodingCommands(*this);
    modMain::InstallFontCommands(*this);
    modHyperlink::Install(*this);
    wireEditor();
    resize(Twips::ToPixels(kDesignWidth), Twips::ToPixels(kDesignHeight));
}

frmMain::~frmMain() { delete cDialog; }

void frmMain::createControls()
{
    rtfMain = new EditorPane(m_client);
    rtfMain->setObjectName(QStringLiteral("rtfMain"));
    m_document->Attach(rtfMain);
    rtfMain->SetFont(QFont(QStringLiteral("Arial")));

    tvFiles = new QTreeWidget(m_client);
    tvFiles->setObjectName(QStringLiteral("tvFiles"));
    tvFiles->setHeaderHidden(true);
    tvFiles->setColumnCount(1);
    tvFiles->setContextMenuPolicy(Qt::NoContextMenu);
    tvFiles->viewport()->installEventFilter(this);
    connect(tvFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { modMain::SwitchToNode(*this, node); });
    modMain::InstallTreeKeys(*this);
    cDialog = new CommonDialog(this);

    picLines = new LineGutter(rtfMain, m_client);
    picLines->setObjectName(QStringLiteral("picLines"));
    picLines->setFont(QFont(QStringLiteral("Verdana")));

    imgSplitter = new SplitterGrip(m_client);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));

    picSplitter = new QWidget(m_client);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette bar = picSplitter->palette();
    bar.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    picSplitter->setPalette(bar);
    picSplitter->hide();

    tmrLines = new QTimer(this);
    tmrLines->setObjectName(QStringLiteral("tmrLines"));
    tmrLines->setInterval(25);
    connect(tmrLines, &QTimer::timeout, picLines, &LineGutter::DrawLineNumbers);
    // The timer runs while the gutter is shown: an editor without line numbers wakes for nothing.
    connect(picLines, &LineGutter::VisibilityChanged, tmrLines, [this](bool visible) {
        if (visible)
            tmrLines->start();
        else
            tmrLines->stop();
    });

    tmrAuto = new QTimer(this);
    tmrAuto->setObjectName(QStringLiteral("tmrAuto"));
    tmrAuto->setInterval(60000);
    tmrAuto->start();
    connect(tmrAuto, &QTimer::timeout, this, [this] { modTimer::AutoSaveTick(*this); });

    connect(imgSplitter, &SplitterGrip::Pressed, this, [this] { modMain::SplitterMouseDown(*this); });
    connect(imgSplitter, &SplitterGrip::Dragged, this, [this](int x) { modMain::SplitterMouseMove(*this, x); });
    connect(imgSplitter, &SplitterGrip::Released, this, [this] { modMain::SplitterMouseUp(*this); });
}

void frmMain::createMenu()
{
    const MenuTable::Menus built = MenuTable::Build(menuBar());
    m_actions = built.actions;
    m_menus = built.menus;
    QList<QKeySequence> shortcuts;
    for (QAction* action : std::as_const(m_actions))
        if (!action->shortcut().isEmpty())
            shortcuts << action->shortcut();
    rtfMain->SetMenuShortcuts(shortcuts);
}

void frmMain::on(const char* name, std::function<void()> handler)
{
    QAction* action = menuItem(QString::fromLatin1(name));
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void frmMain::wireMenu()
{
    // File
    on("mnuNewDocument", [this] { modMain::NewDocument(*this); });
    on("mnuOpen", [this] { modMain::Open(*this); });
    on("mnuClose", [this] { modMain::Close(*this); });
    on("mnuCloseAll", [this] { modMain::CloseAll(*this); });
    on("nnuSave", [this] { modMain::Save(*this); });
    on("mnuSaveAs", [this] { modMain::SaveAs(*this); });
    on("mnuExit", [this] { modMain::ExitCommand(*this); });
    on("mnuReOpen", [this] { modMain::ReOpenOriginal(*this); });
    on("mnuPrint", [this] { modMain::PrintDocument(*this); });
    on("mnuProperties", [this] { modMain::Properties(*this); });
    on("mnuNewWindow", [this] { modMain::NewWindow(*this); });
    on("mnuClearBackup", [this] { modMain::ClearBackups(*this); });
    connect(menu(QStringLiteral("mnuFile")), &QMenu::aboutToShow, this, [this] { modMain::FileMenuOpening(*this); });
    on("mnuExitSave", [this] { modMain::ExitSaveCommand(*this); });
    for (int i = 1; i <= 5; ++i)
        on(QStringLiteral("mnuRecentFile%1").arg(i).toLatin1().constData(), [this, i] { modRecent::OpenRecentFile(*this, i); });
    // Edit
    on("mnuUndo", [this] { modMain::EditUndo(*this); });
    on("mnuRedo", [this] { modMain::EditRedo(*this); });
    on("mnuCut", [this] { modMain::EditCut(*this); });
    on("mnuCopy", [this] { modMain::EditCopy(*this); });
    on("mnuPaste", [this] { modMain::EditPaste(*this); });
    on("mnuDelete", [this] { modMain::EditDelete(*this); });
    on("mnuSelectAll", [this] { modMain::EditSelectAll(*this); });
    on("mnuClear", [this] { modMain::Clear(*this); });
    on("mnuWordWrap", [this] { modMain::ToggleWordWrap(*this); });
    // Search
    on("mnuFReplace", [this] { modFind::ShowFindReplace(*this); });
    // Tools
    on("mnuFTree", [this] { modMain::ToggleFileTree(*this); });
    on("mnuLNumber", [this] { modMain::ToggleLineNumbers(*this); });
    on("mnuThemeStandard", [this] { modTheme::ApplyTheme(*this, 1); });
    on("mnuThemeDOS", [this] { modTheme::ApplyTheme(*this, 2); });
    on("mnuThemeDOSEditor", [this] { modTheme::ApplyTheme(*this, 3); });
    on("mnuThemeNightVision", [this] { modTheme::ApplyTheme(*this, 4); });
    on("mnuClearMRU", [this] { modRecent::ClearMRU(*this); });
    connect(menuItem(QStringLiteral("mnuAutoSave")), &QAction::triggered, this,
            [this](bool checked) { modTimer::ToggleAutoSave(*this, checked); });
    on("mnuAutoSaveInterval", [this] { modTimer::ShowIntervalDialog(*this); });
    on("mnuPromptExit", [this] { modMain::TogglePromptOnExit(*this); });
    on("mnuPromptIfChanged", [this] { modMain::TogglePromptIfChanged(*this); });
    // Help
    on("mnuContents", [this] { modHelp::Contents(*this); });
    on("mnuHomepage", [this] { modHelp::Homepage(*this); });
    on("mnuFeedback", [this] { modHelp::Feedback(*this); });
    on("mnuNewVersion", [this] { modHelp::CheckForNewVersion(*this); });
    on("mnuAbout", [this] { modHelp::ShowAbout(*this); });
    on("mnuDeclaration", [this] { modHelp::ShowCredits(*this); });
    connect(menu(QStringLiteral("mnuHelp")), &QMenu::aboutToShow, this, [this] { modHelp::HelpMenuOpening(*this); });
    connect(menu(QStringLiteral("mnuTools")), &QMenu::aboutToShow, this, [this] { modMain::RefreshToolsMenu(*this); });
}

void frmMain::wireEditor()
{
    // The caption follows typing, clicks and text changes.
    const auto refresh = [this] { modMain::UpdateCaption(*this, CurrentFile.isEmpty() ? 0 : 1); };
    connect(rtfMain, &EditorPane::Change, this, [this, refresh] {
        if (!CaptionLocked)
            refresh();
    });
    connect(rtfMain, &EditorPane::Click, this, refresh);
    // While a loaded text's long lines are laid out, the caption says the document is loading.
    connect(rtfMain, &EditorPane::LongLinesLayout, this, [this, refresh](bool started) {
        if (CaptionLocked)
            return;
        if (started && !CurrentFile.isEmpty())
            modMain::UpdateCaption(*this, 2);
        else
            refresh();
    });
    connect(rtfMain, &EditorPane::KeyPress, this, refresh);
    // Arrow keys, the page keys and commands move the caret without typing: the column and line
    // shown follow it. With no document there is nothing to follow (and no untitled one to make).
    connect(rtfMain, &EditorPane::SelChange, this, [this] {
        if (!CurrentFile.isEmpty() && !CaptionLocked)
            modMain::UpdateCaption(*this, 1);
    });
    connect(rtfMain, &EditorPane::KeyDown, this, [this](EditorKeyEvent& key) {
        // Ctrl+V alone pastes through the Paste command, never by the editor itself.
        if (key.keyCode == Qt::Key_V && key.modifiers == Qt::ControlModifier) {
            key.keyCode = 0;
            modMain::EditPaste(*this);
        }
    });
    connect(rtfMain, &EditorPane::FilesDropped, this,
            [this](const QStringList& paths) { modMain::FileDropped(*this, paths); });
    connect(rtfMain, &EditorPane::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& globalPos) {
                if (button == Qt::RightButton)
                    menu(QStringLiteral("mnuEdit"))->popup(globalPos);
            });
}

QAction* frmMain::menuItem(const QString& name) const { return m_actions.value(name); }

QMenu* frmMain::menu(const QString& name) const { return m_menus.value(name); }

QTreeWidgetItem* frmMain::treeNode(const QString& key) const
{
    for (QTreeWidgetItemIterator it(tvFiles); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

void frmMain::resetTree()
{
    tvFiles->clear();
    auto* root = new QTreeWidgetItem(tvFiles, QStringList(kRootText));
    root->setData(0, KeyRole, kRootKey);
    root->setIcon(0, TreeIcons::NodeIcon(QStringLiteral("imgPYXN"), QStringLiteral("imgPYXN")));
}

void frmMain::AddFileToTree(const QString& sFile, const QString& sTag)
{
    if (treeNode(sTag)) {
        const QString crlf = QStringLiteral("\r\n");
        const QString report =
            QStringLiteral("An error occured whilst loading ") + sFile + QStringLiteral(".") + crlf + crlf +
            QStringLiteral("Filename: ") + sFile + crlf + QStringLiteral("Path: ") + sTag + crlf +
            QStringLiteral("Error: PYXN002") + crlf + crlf + QStringLiteral("Description: Unable to open file") +
            crlf + crlf + QStringLiteral("Friendly description: Attempting to open a second instance of ") +
            QStringLiteral("the same file, may cause problems when attempting to add the ") +
            QStringLiteral("file to the treeview.");
        modMain::ShowMessage(report, modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
        return;
    }
    QTreeWidgetItem* root = treeNode(kRootKey);
    if (!root) {
        resetTree();
        root = treeNode(kRootKey);
    }
    auto* node = new QTreeWidgetItem(root, QStringList(sFile));
    node->setData(0, KeyRole, sTag);
    node->setIcon(0, TreeIcons::NodeIcon(QStringLiteral("imgFiles"), QStringLiteral("imgActive_File")));
    tvFiles->setCurrentItem(node);
}

double frmMain::ScaleWidth() const { return Twips::FromPixels(m_client->width()); }

double frmMain::ScaleHeight() const { return Twips::FromPixels(m_client->height()); }

double frmMain::HeightTwips() const
{
    return height() == m_setPixels.height() ? m_setTwips[3] : Twips::FromPixels(height());
}

double frmMain::WidthTwips() const { return width() == m_setPixels.width() ? m_setTwips[2] : Twips::FromPixels(width()); }

double frmMain::TopTwips() const { return y() == m_setPixels.y() ? m_setTwips[0] : Twips::FromPixels(y()); }

double frmMain::LeftTwips() const { return x() == m_setPixels.x() ? m_setTwips[1] : Twips::FromPixels(x()); }

void frmMain::SetGeometryTwips(double top, double left, double width, double height)
{
    resize(Twips::ToPixels(width), Twips::ToPixels(height));
    move(Twips::ToPixels(left), Twips::ToPixels(top));
    m_setPixels = QRect(x(), y(), this->width(), this->height());
    m_setTwips[0] = top;
    m_setTwips[1] = left;
    m_setTwips[2] = width;
    m_setTwips[3] = height;
}

void frmMain::closeByProgram()
{
    m_closedByProgram = true;
    // The program's own close asks nothing.
    SkipExitPrompt = true;
    close();
}

void frmMain::endSession()
{
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    SessionEnd::SetEnded(true);
    modMain::EndSession(*this);
    SessionEnd::CloseOpenDialogs();
    hide();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The client area's size is what the layout works from: it changes with the window and with
    // the menu bar's height.
    if (watched == m_client && rtfMain && event->type() == QEvent::Resize && !isMinimized())
        modMain::LayoutAfterResize(*this);
    // A right click on the tree opens the File menu for the selected node; it does not select.
    if (tvFiles && watched == tvFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            modMain::ShowTreeMenu(*this, mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // After the session ended everything is stored; the window only goes.
    if (m_sessionEnded) {
        event->accept();
        return;
    }
    if (!modMain::CloseQuery(*this)) {
        event->ignore();
        return;
    }
    modMain::Unload(*this);
    event->accept();
}
