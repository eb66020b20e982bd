#pragma once

#include "search/modFind.h"

#include <QDialog>
#include <functional>

class FilledShape;
class LabelButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class Document;

// The Find and Replace dialog: modeless, owned by the main window, at most one at a time. It holds
// the inputs of the search and replace engine and six commands drawn as labels on filled
// rectangles. Everything in it works from the keyboard too: Tab reaches every control, the
// captions' access keys work, Enter searches and Esc closes. Closing it discards it with all its
// state.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    // A dialog over the window that searches the document shown there.
    frmFind(QWidget& owner, Document& document);

    QWidget& owner() const { return m_owner; }
    Document& document() const { return m_document; }

    // Controls, by the names the engine uses.
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    LabelButton* lblFind = nullptr;
    LabelButton* lblFindNext = nullptr;
    LabelButton* lblReplace = nullptr;
    LabelButton* lblReplaceAll = nullptr;
    LabelButton* lblUndo = nullptr;
    LabelButton* lblCancel = nullptr;
    FilledShape* shFind = nullptr;
    FilledShape* shFindNext = nullptr;
    FilledShape* shReplace = nullptr;
    FilledShape* shReplaceAll = nullptr;
    FilledShape* shUndo = nullptr;
    FilledShape* shCancel = nullptr;

    // Where the last search found the search text (-1: nothing found); 0 in a new dialog.
    int FoundPos = 0;
    // The backup this dialog took last, which its Undo may put back.
    modFind::ReplaceBackup Backup;

    // Highlights the label button under the mouse (1 Find, 2 Find Next, 3 Replace, 4 Replace All,
    // 5 Undo, 6 Cancel) and returns every other one to plain; any other value means none.
    void DoColors(int valOpt);

    // How much the twips layout was grown for the captions to fit the font in use (1: not at all).
    double layoutScale() const { return m_scale; }
    // Enter in the dialog: Find Next once the search text was found, else Find.
    void SearchFromEnter();
    // Moves the dialog off the editor's selection when it covers it.
    void KeepClearOfSelection();

    static const QColor BackColor;

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // A label button and its rectangle; index is the label's number for DoColors.
    LabelButton* addLabelButton(int index, const QString& name, const QString& caption, double left,
                                double top, FilledShape** shape, std::function<void()> command);
    // Runs a command that searches; afterwards the match, if any, is kept clear of the dialog.
    void search(void (*command)(frmFind&));
    // Places every control at its twips rectangle, grown as the captions need.
    void layOut();

    QWidget& m_owner;
    Document& m_document;
    double m_scale = 1.0;
    // True while the search text and options, as they stand, have found a match.
    bool m_found = false;
};
