#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QPrinter;
class QsciScintilla;

// A key press as the editor's KeyDown event offers it: setting keyCode to 0 stops the editor from
// processing the key.
struct EditorKeyEvent
{
    int keyCode = 0;
    Qt::KeyboardModifiers modifiers;
};

// The editor pane rtfMain: a plain-text editor that holds the document's bytes exactly as loaded
// (any line ends, invalid UTF-8, NUL bytes) and offers the members the rest of the program uses.
// Positions, lengths and columns count characters; a CR LF line end counts as two. Line numbers
// and counts are display lines: with word wrap on, each wrapped piece counts as a line.
class EditorPane : public QWidget
{
    Q_OBJECT

public:
    explicit EditorPane(QWidget* parent = nullptr);

    // The whole text, decoded as UTF-8 (invalid bytes become replacement characters).
    QString Text() const;
    void SetText(const QString& text);
    int TextLength() const;

    // The document's bytes, unchanged: what loading read and what saving writes.
    QByteArray TextBytes() const;
    void SetTextBytes(const QByteArray& bytes);

    // Replaces the text with a file's bytes. Returns an empty string, or why the file could not be read.
    QString LoadFile(const QString& path);

    int SelStart() const;
    void SetSelStart(int position);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // Replaces the selection with bytes exactly as given (any line ends, any 8-bit text), leaving
    // the caret after them.
    void SetSelBytes(const QByteArray& bytes);

    // Prints the whole text on a printer the caller has set up. False when nothing could be printed.
    bool PrintTo(QPrinter* printer);

    // Searches forward from start to end (-1: the end of the text); options 2 whole words, 4 match
    // case. Selects a match and returns its start, else returns -1 and leaves the selection.
    int Find(const QString& text, int start, int end = -1, int options = 0);

    // The display line, from 0, that holds a character position.
    int GetLineFromChar(int position) const;
    // The number of display lines (at least 1).
    int LineCount() const;
    // The first display line shown at the top of the pane.
    int FirstVisibleLine() const;
    // The character position where a display line starts.
    int LineIndex(int displayLine) const;
    // How many display lines fit in the pane, and the height of one in pixels.
    int LinesOnScreen() const;
    int LineHeightPixels() const;

    // Undoes the last edit; Redo puts back what Undo took away.
    void Undo();
    void Redo();
    // True once the text was edited since it was set or loaded, or since SetModified(false)
    // (a successful write of the document).
    bool IsModified() const;
    void SetModified(bool modified);

    // Wrap width in twips; Twips::NoWrapMargin means no wrapping.
    double RightMargin() const { return m_rightMargin; }
    void SetRightMargin(double twips);
    // The gap, in twips, between the pane's left edge and its text.
    void SetTextIndent(double twips);

    QColor BackColor() const;
    void SetBackColor(const QColor& colour);
    // The text colour of the whole text and of what is typed next.
    void SetSelColor(const QColor& colour);

    QFont Font() const;
    void SetFont(const QFont& font);

    double WidthTwips() const;

    // Keys that belong to the window's menu: the editor does not take them for its own commands.
    void SetMenuShortcuts(const QList<QKeySequence>& shortcuts);

    QsciScintilla* editorWidget() const { return m_sci; }

Q_SIGNALS:
    void Change();
    void Click();
    void KeyDown(EditorKeyEvent& event);
    void KeyPress(const QString& text);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& globalPos);
    void FilesDropped(const QStringList& paths);
    // The view changed in a way the line-number gutter shows (scroll, wrap, zoom, caret line).
    void ViewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    long charToPos(int character) const;
    int posToChar(long position) const;
    bool isWrapping() const;
    void useLineEndOf(const QByteArray& bytes);

    QsciScintilla* m_sci;
    double m_rightMargin;
    QColor m_textColour;
    QList<QKeySequence> m_menuShortcuts;
    bool m_modified = false;
    bool m_settingText = false;
};
