#pragma once

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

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

// The main window: owns the editor pane, the open-files tree, the gutter, the splitter, the timers
// and the menu, and holds the state the commands share. Handlers are thin: each calls the
// operation of the module that owns the feature.
class frmMain : public QMainWindow
{
    Q_OBJECT

    // Made first: the document's state below refers into it.
    std::unique_ptr<Document> m_document;

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The document shown in the editor, and the journal of its unsaved edits.
    Document& document() const { return *m_document; }

    // Controls, by the names the rest of the program uses.
    EditorPane* rtfMain = nullptr;
    QTreeWidget* tvFiles = nullptr;
    LineGutter* picLines = nullptr;
    SplitterGrip* imgSplitter = nullptr;
    QWidget* picSplitter = nullptr;
    QTimer* tmrLines = nullptr;
    QTimer* tmrAuto = nullptr;
    CommonDialog* cDialog = nullptr;

    // Shared state of the document commands. The shown document's file and backup copy are the
    // document's own (document().Path and document().LastBackupPath), by the names the commands use.
    QString& CurrentFile;
    QString& LastBackupPath;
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
    // Auto-save: minutes counted towards the next save, and whether a failed save was reported.
    int AutoSaveCount = 1;
    bool AutoSaveFailureReported = false;

    // A menu item or submenu by name (mnuOpen, nnuSave, mnuRecentFile0 ...); null when unknown.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // Adds a document node under the root, keyed by the document's full path, and selects it. A
    // key already in the tree is refused with a logged report.
    void AddFileToTree(const QString& sFile, const QString& sTag);
    // The tree node whose key is the path, or null.
    QTreeWidgetItem* treeNode(const QString& key) const;
    // Removes every node and adds the root again.
    void resetTree();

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
    // SIGHUP): keeps the editor's text in the recovery copy, stores the window state, closes every
    // open dialog without carrying out its command and hides the window. Runs once.
    void endSession();
    bool sessionEnded() const { return m_sessionEnded; }

    // The key used to store a tree node's document path.
    static constexpr int KeyRole = Qt::UserRole + 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    void wireMenu();
    void wireEditor();
    void on(const char* name, std::function<void()> handler);

    QWidget* m_client;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    bool m_closedByProgram = false;
    bool m_sessionEnded = false;
    QRect m_setPixels;
    double m_setTwips[4] = {0, 0, 0, 0}; // top, left, width, height
};
