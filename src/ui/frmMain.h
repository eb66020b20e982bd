#pragma once

#include "ui/MenuTable.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>

class CommonDialog;
class Document;
class EditorPane;
class LineGutter;
class QAction;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class SplitterGrip;

// The main window: owns the editor pane, the open-files tree, the gutter, the splitter, the timers,
// the menu and the shown document, and holds the flags the commands share. It knows none of the
// commands: start-up wires the menu, the controls' events and the closing of the window to them.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The document shown in the editor, and the journal of its unsaved edits. Start-up makes it as
    // a child of the window, which deletes it with itself.
    Document& document() const { return *m_document; }
    void setDocument(Document* document) { m_document = document; }

    // Controls, by the names the rest of the program uses.
    EditorPane* rtfMain = nullptr;
    QTreeWidget* tvFiles = nullptr;
    LineGutter* picLines = nullptr;
    SplitterGrip* imgSplitter = nullptr;
    QWidget* picSplitter = nullptr;
    QTimer* tmrLines = nullptr;
    QTimer* tmrAuto = nullptr;
    CommonDialog* cDialog = nullptr;

    // Flags the document commands and shutdown share.
    QString ClearMRUOnExit;
    bool SkipExitPrompt = false;
    bool CaptionLocked = false;
    // Set while start-up offers the recovery copy: the copy has not been taken back yet, so a session
    // that ends meanwhile must leave it as it is.
    bool RecoveryPending = false;
    // Set while the splitter bar is being dragged.
    bool SplitterDragging = false;
    // The window's size when it was last laid out, and whether a "too small" notice is waiting to
    // be shown after a resize.
    QSize LaidOutSize;
    bool TooSmallNoticeDue = false;

    // A menu item or submenu by name (mnuOpen, nnuSave, mnuRecentFile0 ...); null when unknown.
    QAction* menuItem(const QString& name) const { return m_menus.item(name); }
    QMenu* menu(const QString& name) const { return m_menus.menu(name); }
    // The whole menu, for the commands that set its check marks and captions.
    const MenuTable::Menus& menus() const { return m_menus; }

    // The client area and the window in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // The window's size and place in twips: the values last set while the window has not moved or
    // changed size since, so that stored measures come back exactly.
    double HeightTwips() const;
    double WidthTwips() const;
    double TopTwips() const;
    double LeftTwips() const;
    void SetGeometryTwips(double top, double left, double width, double height);

    // True once the program itself asked the window to close during start-up.
    bool closedByProgram() const { return m_closedByProgram; }
    void closeByProgram();
    // Ends the program's work because the desktop session ends (logout, shutdown, SIGTERM,
    // SIGHUP): SessionEnding keeps the editor's text in the recovery copy and stores the window
    // state; then every open dialog is closed without carrying out its command and the window
    // hides. Runs once.
    void endSession();
    bool sessionEnded() const { return m_sessionEnded; }

    // What closing the window asks and does (set by start-up): the question whether it may close,
    // and the unload once it does.
    std::function<bool()> CloseQuery;
    std::function<void()> Unload;

Q_SIGNALS:
    // The session ends: the window's state must be stored now (see endSession).
    void SessionEnding();
    // A right click on the open-files tree, at a screen position.
    void TreeMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();

    Document* m_document = nullptr;
    QWidget* m_client;
    MenuTable::Menus m_menus;
    bool m_closedByProgram = false;
    bool m_sessionEnded = false;
    QRect m_setPixels;
    double m_setTwips[4] = {0, 0, 0, 0}; // top, left, width, height
};
