// How the editor pane follows changes to its text. The component announces each insertion and
// deletion just before making it; the pane finishes the one before when the next is announced, or
// when the command that made it returns, or on the next turn of the event loop for a change that
// came from elsewhere (a drop, an input method).
#include "editor/EditorPane.h"

#include "editor/EditorAccessible.h"

#include <Qsci/qsciscintilla.h>

#include <QMetaObject>

namespace {
using Sci = QsciScintillaBase;
} // namespace

void EditorPane::textChanging(long position, int type, long length)
{
    if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    // The change before this one is complete now.
    finishPendingChange();
    // Taking away the text between a CR and an LF makes them one line end.
    if ((type & Sci::SC_MOD_BEFOREDELETE) && position > 0 && send(Sci::SCI_GETCHARAT, position - 1) == '\r' &&
        send(Sci::SCI_GETCHARAT, position + length) == '\n')
        m_recountIndex = true;
    if (!m_settingText) {
        noteChangeForLongLines(position, type, length);
        m_modified = true;
        if (m_listener) {
            m_listener->TextEditing();
            if (type & Sci::SC_MOD_BEFOREDELETE)
                m_listener->BytesDeleted(position, length);
        }
    }
    m_changePending = true;
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        m_insertPos = position;
        m_insertLength = length;
        m_insertExamined = false;
        m_insertFollowed = !m_settingText && m_listener;
    } else if (!m_settingText && EditorAccessible::Listening()) {
        m_removedOffset = posToChar(position);
        m_removedText = QString::fromUtf8(BytesRange(int(position), int(position + length)));
    }
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_flushQueued = false;
                flushChange();
            },
            Qt::QueuedConnection);
    }
}

void EditorPane::finishPendingChange()
{
    examineInsertedBytes();
    // So does text put after a CR that begins with an LF.
    if (m_insertPos > 0 && m_insertLength > 0 && send(Sci::SCI_GETCHARAT, m_insertPos - 1) == '\r' &&
        send(Sci::SCI_GETCHARAT, m_insertPos) == '\n')
        m_recountIndex = true;
    if (m_recountIndex) {
        m_recountIndex = false;
        if (m_characterIndex) {
            send(Sci::SCI_RELEASELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
            send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
        }
    }
    if (m_removedOffset >= 0) {
        EditorAccessible::TextRemoved(m_sci, m_removedOffset, m_removedText);
        m_removedOffset = -1;
        m_removedText.clear();
    }
    if (m_insertPos >= 0) {
        const long position = m_insertPos;
        const long length = m_insertLength;
        m_insertPos = -1;
        if (m_insertFollowed && m_listener) {
            m_insertFollowed = false;
            m_listener->BytesInserted(position, BytesRange(int(position), int(position + length)));
        }
        textInserted(position, length);
        if (!m_settingText && EditorAccessible::Listening())
            EditorAccessible::TextInserted(m_sci, posToChar(position),
                                           QString::fromUtf8(BytesRange(int(position), int(position + length))));
    }
    // Once the inserted text has its format, long lines get their pieces.
    reviewChangedLines();
}

void EditorPane::flushChange()
{
    finishPendingChange();
    if (!m_changePending || m_handlingKey)
        return;
    m_changePending = false;
    Q_EMIT Change();
}
