/*
 * Builds the main window around one client widget that holds the editor, tree, gutter and
 * splitter. Two event filters drive the program: one watches the client widget and re-runs the
 * layout when it resizes, and one watches the tree's viewport and turns right clicks into
 * TreeMenuRequested. The twips getters return the exact values last passed to SetGeometryTwips as
 * long as the matching pixel value has not changed. Closing takes one of three paths:
 * closeByProgram, endSession, or closeEvent, which runs the CloseQuery and Unload callbacks that
 * start-up sets.
 */
#include "ui/frmMain.h"

#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"
#include "platform/Twips.h"
#include "ui/CommonDialog.h"
#include "ui/LayoutWindow.h"
#include "ui/MenuTable.h"
#include "ui/SplitterGrip.h"
#include "ui/TreeIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The window's starting size in twips; the constructor converts it to pixels.
constexpr double kDesignHeight = 5265;
constexpr double kDesignWidth = 7000;
} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppPaths::ApplicationTitle());
    setWindowIcon(TreeIcons::Image(QStringLiteral("imgPYXN")));
    setCentralWidget(m_client);
    // The filter is installed before the controls exist, so it checks that rtfMain is set before
    // it lays out.
    m_client->installEventFilter(this);
    createControls();
    // The menu must come after the controls, because createMenu hands its shortcuts to rtfMain.
    createMenu();
    resize(Twips::ToPixels(kDesignWidth), Twips::ToPixels(kDesignHeight));
}

frmMain::~frmMain() { delete cDialog; }

void frmMain::createControls()
{
    rtfMain = new EditorPane(m_client);
    rtfMain->setObjectName(QStringLiteral("rtfMain"));
    rtfMain->SetFont(QFont(QStringLiteral("Arial")));

    tvFiles = new QTreeWidget(m_client);
    tvFiles->setObjectName(QStringLiteral("tvFiles"));
    tvFiles->setHeaderHidden(true);
    tvFiles->setColumnCount(1);
    tvFiles->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse presses on a QTreeWidget arrive at its viewport, not at the tree itself, so the filter
    // goes there.
    tvFiles->viewport()->installEventFilter(this);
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
    // The timer is not started here; the lambda below starts it only when the gutter reports that
    // it is visible.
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
    // It fires once a minute and starts at once. Its timeout is not connected in this file.
    tmrAuto->setInterval(60000);
    tmrAuto->start();

    // Each grip signal goes to a modMain function along with this window, and Dragged also passes
    // the x in grip pixels.
    connect(imgSplitter, &SplitterGrip::Pressed, this, [this] { modMain::SplitterMouseDown(*this); });
    connect(imgSplitter, &SplitterGrip::Dragged, this, [this](int x) { modMain::SplitterMouseMove(*this, x); });
    connect(imgSplitter, &SplitterGrip::Released, this, [this] { modMain::SplitterMouseUp(*this); });
}

void frmMain::createMenu()
{
    m_menus = MenuTable::Build(menuBar());
    QList<QKeySequence> shortcuts;
    // Only each action's primary shortcut is collected, and actions without one are skipped. The
    // list follows QHash order, so it has no fixed order.
    for (QAction* action : std::as_const(m_menus.actions))
        if (!action->shortcut().isEmpty())
            shortcuts << action->shortcut();
    rtfMain->SetMenuShortcuts(shortcuts);
}

double frmMain::ScaleWidth() const { return Twips::FromPixels(m_client->width()); }

double frmMain::ScaleHeight() const { return Twips::FromPixels(m_client->height()); }

double frmMain::HeightTwips() const
{
    // Example: SetGeometryTwips with height 6000 records the pixel height Qt applied. As long as
    // height() still equals it, this returns 6000 and not a value rounded through pixels. Each
    // axis is checked on its own, so moving the window leaves the width and height exact.
    return height() == m_setPixels.height() ? m_setTwips[3] : Twips::FromPixels(height());
}

double frmMain::WidthTwips() const { return width() == m_setPixels.width() ? m_setTwips[2] : Twips::FromPixels(width()); }

double frmMain::TopTwips() const { return y() == m_setPixels.y() ? m_setTwips[0] : Twips::FromPixels(y()); }

double frmMain::LeftTwips() const { return x() == m_setPixels.x() ? m_setTwips[1] : Twips::FromPixels(x()); }

void frmMain::SetGeometryTwips(double top, double left, double width, double height)
{
    resize(Twips::ToPixels(width), Twips::ToPixels(height));
    move(Twips::ToPixels(left), Twips::ToPixels(top));
    // Records the geometry that actually applied after the resize and the move, so the comparisons
    // in the getters match even if Qt changed the requested pixels.
    m_setPixels = QRect(x(), y(), this->width(), this->height());
    m_setTwips[0] = top;
    m_setTwips[1] = left;
    m_setTwips[2] = width;
    m_setTwips[3] = height;
}

void frmMain::closeByProgram()
{
    // Both flags are set before close() so that the callbacks closeEvent runs already see them.
    m_closedByProgram = true;
    // The program's own close asks nothing.
    SkipExitPrompt = true;
    close();
}

void frmMain::endSession()
{
    // A repeated call does nothing.
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    // The ended flag is set before SessionEnding so that the handlers and any later closeEvent see
    // it. The dialogs are closed only after the state is stored.
    SessionEnd::SetEnded(true);
    Q_EMIT SessionEnding();
    SessionEnd::CloseOpenDialogs();
    // hide() does not send a close event, so CloseQuery and Unload do not run on this path.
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
            Q_EMIT TreeMenuRequested(mouse->globalPosition().toPoint());
            // Returning true swallows the press, so the tree never gets it and its selection stays
            // as it was.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // After the session ended everything is stored; the window only goes.
    if (m_sessionEnded) {
        // Accepted without asking CloseQuery and without running Unload.
        event->accept();
        return;
    }
    // An empty CloseQuery lets the close go ahead. A false answer ignores the event and the window
    // stays open.
    if (CloseQuery && !CloseQuery()) {
        event->ignore();
        return;
    }
    // Unload runs only when the close really happens.
    if (Unload)
        Unload();
    event->accept();
}
