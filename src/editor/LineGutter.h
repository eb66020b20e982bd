#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class EditorPane;

// The line-number gutter picLines: draws the number of every line that can be seen in the editor,
// level with it, the caret's line in its own colour. A redraw is asked for only when something it
// shows has changed, so an idle editor costs nothing.
class LineGutter : public QWidget
{
    Q_OBJECT

public:
    // Fixed stand-ins for the two system colours the gutter uses: the application workspace grey
    // for the numbers, and for the caret's line a dark orange in place of the pale tool-tip
    // background, which cannot be read on the gutter's light grey.
    static const QColor kNumberColour;
    static const QColor kCaretLineColour;
    static const QColor kBackColour;

    explicit LineGutter(EditorPane* editor, QWidget* parent = nullptr);

    // Brings the gutter up to date with the editor: repaints when the view has changed.
    void DrawLineNumbers();

    // What the last paint drew: the first number and how many, and the caret's line.
    int firstDrawn() const { return m_state.first + 1; }
    int caretLine() const { return m_state.caretLine; }

Q_SIGNALS:
    // The gutter was shown or hidden: only a shown gutter needs following.
    void VisibilityChanged(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ViewState
    {
        int first = -1;
        int count = 0;
        int caretLine = 0;
        int lineHeight = 0;
        int onScreen = 0;
        QFont font;
        bool operator==(const ViewState& o) const
        {
            return first == o.first && count == o.count && caretLine == o.caretLine &&
                   lineHeight == o.lineHeight && onScreen == o.onScreen && font == o.font;
        }
    };
    ViewState readEditor() const;

    EditorPane* m_editor;
    ViewState m_state;
};
