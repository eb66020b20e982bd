#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPrinter;
class QProgressBar;
class QsciScintilla;

// A key press as the editor's KeyDown event offers it: setting keyCode to 0 stops the editor from
// processing the key.
struct EditorKeyEvent
{
    int keyCode = 0;
    Qt::KeyboardModifiers modifiers;
};

// Follows the text's edits as bytes, for the journal of unsaved edits. Edits that a load or a new
// text makes are not reported: TextSettled says the text starts afresh.
class EditListener
{
public:
    virtual ~EditListener() = default;
    // An edit of the text as it stands is about to be made.
    virtual void TextEditing() = 0;
    virtual void BytesInserted(qint64 position, QByteArrayView bytes) = 0;
    virtual void BytesDeleted(qint64 position, qint64 length) = 0;
    // The text was replaced, or marked as written to its file: what follows starts afresh.
    virtual void TextSettled() = 0;
};

// The editor pane rtfMain: a plain-text editor that holds the document's bytes exactly as loaded
// (any line ends, invalid UTF-8, NUL bytes) and offers the members the rest of the program uses.
// Positions, lengths and columns count characters; a CR LF line end counts as two. Line numbers
// and counts are display lines: while the view wraps (word wrap on, or a long line shown), each
// wrapped piece counts as a line.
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
    // The same bytes in place, without a copy: valid until the text next changes.
    QByteArrayView TextView() const;
    void SetTextBytes(const QByteArray& bytes);

    // Replaces the text with a file's bytes, read in pieces of LoadChunkBytes straight into the
    // editor. A load that takes a while shows its progress along the bottom of the pane and
    // repaints the window as it goes. Returns an empty string, or why the file could not be read;
    // then the text shown before is still there, unchanged.
    // A file of StylelessFromBytes or more is held without the byte per character that character
    // formats need (a third less memory and time to load); the first format applied to a part of
    // it gives it that room, and starts its undo history afresh.
    // Each piece is shown to eachPiece (if given) as it goes in, while it is still in the cache:
    // a check of the whole text costs no second pass over it. Pieces end between characters. The
    // check of a big piece runs on another thread, one piece at a time, while the piece goes in:
    // it must only read the piece and what it alone writes.
    using PieceCheck = std::function<void(QByteArrayView piece)>;
    QString LoadFile(const QString& path, const PieceCheck& eachPiece = {});
    // A piece of the text and the bytes that take its place.
    struct BytesReplacement
    {
        long position;
        long length;
        QByteArray bytes;
    };
    // Replaces pieces of a text just loaded as the end of its load (a file's few bytes beyond
    // ASCII decoded where they are): not an edit, not undoable, and the text stays unmodified. The
    // pieces are in order and do not overlap.
    void ReplaceLoadedBytes(const QList<BytesReplacement>& pieces);
    static constexpr qint64 LoadChunkBytes = 4 * 1024 * 1024;
    // Where the last LoadFile spent its time: reading the file, and handing its text to the editing
    // component (the benchmark's breakdown of an open).
    struct LoadTimes
    {
        qint64 readingNs = 0;
        qint64 insertingNs = 0;
    };
    LoadTimes LastLoadTimes() const { return m_loadTimes; }
    static constexpr qint64 StylelessFromBytes = 16 * 1024 * 1024;

    // A line longer than this is shown wrapped, whatever the word wrap setting, and the caret stops
    // blinking while it stands on one: the editing component then lays out and paints only the
    // pieces of it in view. Only the view changes: the bytes, RightMargin and the setting stay.
    static constexpr qint64 LongLineBytes = 64 * 1024;
    // How many bytes from the start of `data` are ASCII (AsciiRuns::PrefixLength).
    static long AsciiPrefix(const char* data, long size);
    // True while the view wraps because a line is longer than LongLineBytes.
    bool ShowsLongLines() const { return m_longLines; }
    // True from loading a text with a long line until the pane has been painted once without it and
    // has then laid it out.
    bool LongLinesPending() const { return m_layoutDeferred; }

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

    // Replaces each character range (start, length), given in ascending order and not
    // overlapping, by the same text, as one edit: one undo step, one change event, one redraw.
    // The caret then stands after the text that replaced the last range.
    void ReplaceRanges(const QList<QPair<int, int>>& ranges, const QString& text);

    // The display line, from 0, that holds a character position.
    int GetLineFromChar(int position) const;
    // The display line, from 0, that holds the start of the selection: GetLineFromChar(SelStart()),
    // without counting the characters before it on its line.
    int SelStartLine() const;
    // The number of display lines (at least 1).
    int LineCount() const;
    // The first display line shown at the top of the pane.
    int FirstVisibleLine() const;
    // The character position where a display line starts.
    int LineIndex(int displayLine) const;
    // How many display lines fit in the pane, and the height of one in pixels.
    int LinesOnScreen() const;
    int LineHeightPixels() const;

    // The line end Enter inserts: the text's first line end once a text is set or loaded, else the
    // platform's own.
    enum class LineEnd { Lf, CrLf, Cr };
    LineEnd GetLineEnd() const;
    void SetLineEnd(LineEnd lineEnd);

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
    // The text colour of the whole text, character formats included, and of what is typed next.
    void SetSelColor(const QColor& colour);
    // The text colour the last SetSelColor gave.
    QColor ForeColor() const { return m_textColour; }
    // The colour of links (text and underline).
    void SetLinkColor(const QColor& colour);
    QColor LinkColor() const { return m_linkColour; }

    QFont Font() const;
    void SetFont(const QFont& font);

    double WidthTwips() const;

    // Keys that belong to the window's menu: the editor does not take them for its own commands.
    void SetMenuShortcuts(const QList<QKeySequence>& shortcuts);

    // The selected bytes, unchanged, and their replacement as one undoable edit (the caret ends
    // after the new bytes). Bytes that are not UTF-8 stay as they are.
    QByteArray SelTextBytes() const;
    void SetSelTextBytes(const QByteArray& bytes);
    // Replaces the whole text as one undoable edit, unlike SetTextBytes, which starts a new
    // history. The caret ends at the start; Enter then uses the new text's line end.
    void ReplaceTextBytes(const QByteArray& bytes);
    // The text between two character positions.
    QString TextRange(int start, int end) const;

    // The character format of the selection, or of the text at the caret when nothing is
    // selected: the base font until a format was applied there.
    QFont SelFont() const;
    // The text colour of the selection, or of the text at the caret, as SelFont finds its font.
    QColor SelColor() const;
    // Formats the selection with a font (face, size, bold, italic, underline, strike-through) and
    // a text colour; with nothing selected, the text typed next at the caret. The base font and
    // the text loaded later are not affected. Text typed inside formatted text takes its format.
    void SetSelFont(const QFont& font, const QColor& colour);

    // The [start, end) byte ranges of the text in view, one per display line, each widened by up
    // to `margin` bytes on both sides within its line; ranges that touch are joined.
    QList<QPair<int, int>> VisibleByteRanges(int margin) const;
    // The bytes of [start, end), clamped to the text.
    QByteArray BytesRange(int start, int end) const;
    // Link marks, on byte ranges: drawn as links, moving with the text as it is edited; a left
    // click on one emits LinkClicked. MarkLinks clears the marks in [start, end) and marks each
    // given [start, end) range there.
    void MarkLinks(int start, int end, const QList<QPair<int, int>>& links);
    void ClearLinks();
    // The viewport pixel where a character position is drawn (its top left).
    QPoint PointFromChar(int position) const;
    // The character position nearest to a viewport pixel.
    int CharFromPoint(const QPoint& point) const;
    // The caret's character position: the end of the selection where it was extended to.
    int CaretPosition() const;

    QsciScintilla* editorWidget() const { return m_sci; }

    // The one listener told of every edit; null for none.
    void SetEditListener(EditListener* listener) { m_listener = listener; }

Q_SIGNALS:
    void Change();
    void Click();
    void KeyDown(EditorKeyEvent& event);
    void KeyPress(const QString& text);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& globalPos);
    void FilesDropped(const QStringList& paths);
    // The view changed in a way the line-number gutter shows (scroll, wrap, zoom, caret line).
    void ViewChanged();
    // A left click (on release, without dragging) on a marked link: its character range.
    void LinkClicked(int start, int end);
    // The start of the selection (the caret, when nothing is selected) moved: by a key, the mouse
    // or a command. Sent once the editor has settled, not for every step of a command.
    void SelChange();
    // Laying out a loaded text's long lines starts (the window has been shown without them) or is
    // done (they are in view).
    void LongLinesLayout(bool started);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    long charToPos(int character) const;
    int posToChar(long position) const;
    // The characters in [start, end), and the position `characters` characters after `from`
    // (the end of the text at most): ASCII is counted here, the rest by the component.
    long countCharacters(long start, long end) const;
    long advanceCharacters(long from, long characters) const;
    bool isWrapping() const;
    // Sets the selection; while a long line waits to be laid out, without scrolling to the caret
    // (which would lay the line out).
    void select(long anchor, long caret);
    // The caret at the start of a new text and the view at its top; a long line is laid out after
    // the window has been shown without it.
    void showStartOfNewText();
    // Long lines: finding them, giving them styles that the component measures quickly, the wrap
    // mode they need, the caret that does not blink on them, and laying them out after a paint.
    void reviewLongLines();
    void findLongLines(long firstLine, long lastLine, QList<long>& found) const;
    long lineStart(long line) const;
    void styleTokens(long start, long end);
    void applyWrapMode();
    void followCaretLine();
    void noteChangeForLongLines(long position, int type, long length);
    void reviewChangedLines();
    bool paintWhileDeferred(QEvent* event);
    void layOutLongLines();
    void syncTwinStyle();
    int displayLineOf(long pos) const;
    void useLineEndOfText();
    void setUpDocument();
    // What the user sees of the shown document, kept when another document takes its place.
    struct ShownView
    {
        long eolMode;
        long anchor;
        long caret;
        long top;
        long left;
    };
    ShownView shownView() const;
    void restoreView(const ShownView& view);
    // Puts a new, empty document with room for a text of `textBytes` in place of the shown one and
    // returns the one it replaced, which stays alive until the caller releases it.
    long replaceDocument(qint64 textBytes, int options);
    void makeRoomForFormats();
    void showLoadProgress(qint64 done, qint64 total);
    void setupFormats();
    void textChanging(long position, int type, long length);
    // Looks at the bytes of the insertion last announced, once it is made, for a byte beyond ASCII.
    void examineInsertedBytes() const;
    // Makes the component's index of characters when the text holds a byte beyond ASCII.
    void useCharacterIndex() const;
    void finishPendingChange();
    void flushChange();
    void textInserted(long position, long length);
    int formatStyle(const QFont& font, const QColor& colour);
    void applyStyle(long start, long end, int style, bool strike);
    bool linkClick(QObject* watched, QEvent* event);
    void selectionUpdated();
    void restyleFormatBacks(const QColor& colour);
    void recolourFormats(const QColor& colour);
    // The format style that SelFont and SelColor describe, or -1 for the base font.
    int selFormatStyle() const;
    void keepFormatOfStart();

    QsciScintilla* m_sci;
    QProgressBar* m_loadProgress = nullptr;
    double m_rightMargin;
    QColor m_textColour;
    QColor m_linkColour;
    QList<QKeySequence> m_menuShortcuts;
    // Where the selection started when SelChange was last sent (a byte position).
    long m_lastSelStart = 0;
    bool m_modified = false;
    bool m_settingText = false;
    bool m_handlingKey = false;
    // The component announces each change just before it is made; what follows up on it (the
    // format of inserted text, the Change event) runs once the change is complete.
    bool m_changePending = false;
    bool m_flushQueued = false;
    long m_insertPos = -1;
    long m_insertLength = 0;
    // The insertion under way is an edit the listener follows (not part of a new text).
    bool m_insertFollowed = false;
    EditListener* m_listener = nullptr;
    // The change joins a CR and an LF into one line end, which the component's character index
    // gets wrong: it is counted afresh once the change is complete.
    bool m_recountIndex = false;
    // The component keeps an index of each line's start in characters. Without one, the text is
    // ASCII alone (or no character position was asked for yet) and a character position is a byte
    // position.
    mutable bool m_characterIndex = false;
    // The text holds a byte beyond ASCII: a character position needs the index.
    mutable bool m_beyondAscii = false;
    LoadTimes m_loadTimes;
    mutable bool m_insertExamined = false;
    // Style 0's twin, alike in every respect: long lines alternate the two to mark where one piece
    // of their text ends and the next begins, without changing how the text looks.
    static constexpr int kPlainTwinStyle = 1;
    // Long lines in the text: the view wraps for them (m_longLines); after a load, they are laid
    // out once the window has been painted without them (m_layoutDeferred).
    bool m_longLines = false;
    bool m_layoutDeferred = false;
    bool m_layoutQueued = false;
    bool m_caretStill = false;
    long m_caretPeriod = 500;
    // The part of the text the change under way touches, and whether it shortens a long line.
    long m_changedStart = -1;
    long m_changedEnd = -1;
    bool m_longLineShortened = false;
    // Removed text waiting to be announced to a screen reader: its character offset and text.
    int m_removedOffset = -1;
    QString m_removedText;
    // Character formats in use, by style number kFirstFormatStyle + index.
    struct CharFormat
    {
        QFont font;
        QColor colour;
    };
    QList<CharFormat> m_formats;
    // A format chosen with nothing selected: it waits for text typed at that position.
    int m_pendingStyle = -1;
    bool m_pendingStrike = false;
    long m_pendingPos = -1;
};
