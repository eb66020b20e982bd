/*
 * Exposes the editor to screen readers as editable multi-line text. A factory registered with Qt's
 * accessibility system builds an interface only for a QsciScintilla component whose parent is an
 * EditorPane. That interface answers every text, selection, caret and geometry query through the
 * pane's character-offset methods. The free functions post Qt accessibility events that the pane
 * raises for insertions, removals and caret moves.
 */
#include "editor/EditorAccessible.h"

#include "editor/EditorPane.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessibleWidget>

namespace {

class EditorInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    EditorInterface(QWidget* editor, EditorPane* pane)
        : QAccessibleWidget(editor, QAccessible::EditableText), m_pane(pane)
    {
    }

    // Without this cast, assistive tools would see a widget with no text interface.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text which) const override
    {
        // The Value text is the whole document; every other kind comes from the plain widget.
        return which == QAccessible::Value ? m_pane->Text() : QAccessibleWidget::text(which);
    }

    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Only index 0 exists, and an empty selection is reported as none, with both offsets set
        // to 0.
        if (index == 0 && m_pane->SelLength() > 0) {
            *startOffset = m_pane->SelStart();
            *endOffset = *startOffset + m_pane->SelLength();
        }
    }

    int selectionCount() const override { return m_pane->SelLength() > 0 ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // Removing the selection collapses it to the caret.
    void removeSelection(int) override { m_pane->SetSelStart(m_pane->CaretPosition()); }

    void setSelection(int, int startOffset, int endOffset) override
    {
        // Reversed offsets are put in order: (10, 4) selects from 4 with length 6.
        m_pane->SetSelStart(qMin(startOffset, endOffset));
        m_pane->SetSelLength(qAbs(endOffset - startOffset));
    }

    int cursorPosition() const override { return m_pane->CaretPosition(); }
    void setCursorPosition(int position) override { m_pane->SetSelStart(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return m_pane->TextRange(startOffset, endOffset);
    }
    int characterCount() const override { return m_pane->TextLength(); }

    QRect characterRect(int offset) const override
    {
        QWidget* viewport = m_pane->editorWidget()->viewport();
        const QPoint at = m_pane->PointFromChar(offset);
        // The width comes from the next character's x position and is kept at least 1 pixel, since
        // at a line end that position can lie left of this one. The height used is that of the
        // first line.
        const int width = qMax(1, m_pane->PointFromChar(offset + 1).x() - at.x());
        return QRect(viewport->mapToGlobal(at), QSize(width, m_pane->LineHeightPixels()));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in global coordinates and is mapped into the viewport before the pane
        // looks it up.
        return m_pane->CharFromPoint(m_pane->editorWidget()->viewport()->mapFromGlobal(point));
    }

    // Selecting the range is how the caret, and so the view, is moved onto it.
    void scrollToSubstring(int startIndex, int endIndex) override { setSelection(0, startIndex, endIndex); }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        // No text attributes are given: the run is empty, at the offset itself.
        return QString();
    }

private:
    EditorPane* m_pane;
};

QAccessibleInterface* editorFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QsciScintilla"))
        return nullptr;
    auto* editor = static_cast<QsciScintilla*>(object);
    auto* pane = qobject_cast<EditorPane*>(editor->parentWidget());
    // Returning nullptr leaves the object to Qt's default interface, which is what happens for any
    // other class or a component with a different parent.
    return pane ? new EditorInterface(editor, pane) : nullptr;
}

} // namespace

namespace EditorAccessible {

void Install()
{
    // A function-local static is set up only once, so repeated calls register the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(editorFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool Listening()
{
    return QAccessible::isActive();
}

void TextInserted(QObject* editor, int offset, const QString& text)
{
    QAccessibleTextInsertEvent event(editor, offset, text);
    QAccessible::updateAccessibility(&event);
}

void TextRemoved(QObject* editor, int offset, const QString& text)
{
    QAccessibleTextRemoveEvent event(editor, offset, text);
    QAccessible::updateAccessibility(&event);
}

void CaretMoved(QObject* editor, int offset)
{
    QAccessibleTextCursorEvent event(editor, offset);
    QAccessible::updateAccessibility(&event);
}

} // namespace EditorAccessible
