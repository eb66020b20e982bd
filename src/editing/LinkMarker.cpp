#include "editing/LinkMarker.h"

#include "editing/UrlFinder.h"
#include "editor/EditorPane.h"

#include <QTimer>

namespace {
// Bytes searched on either side of what is in view, so that an address cut by the edge of the
// pane is still found whole.
constexpr int kMargin = 2048;
} // namespace

LinkMarker::LinkMarker(EditorPane& editor) : QObject(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("LinkMarker"));
    connect(&editor, &EditorPane::ViewChanged, this, &LinkMarker::schedule);
    connect(&editor, &EditorPane::Change, this, &LinkMarker::schedule);
}

LinkMarker* LinkMarker::of(EditorPane& editor)
{
    auto* marker = editor.findChild<LinkMarker*>(QStringLiteral("LinkMarker"), Qt::FindDirectChildrenOnly);
    return marker ? marker : new LinkMarker(editor);
}

void LinkMarker::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        refresh();
    else
        m_editor.ClearLinks();
}

void LinkMarker::schedule()
{
    // Many changes in one burst of events need one search, after them.
    if (!m_enabled || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (m_enabled)
            refresh();
    });
}

void LinkMarker::refresh()
{
    for (const QPair<int, int>& range : m_editor.VisibleByteRanges(kMargin)) {
        QList<QPair<int, int>> links = UrlFinder::FindUrls(m_editor.BytesRange(range.first, range.second));
        for (QPair<int, int>& link : links) {
            link.first += range.first;
            link.second += range.first;
        }
        m_editor.MarkLinks(range.first, range.second, links);
    }
}
