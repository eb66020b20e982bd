#pragma once

#include <QObject>

class EditorPane;

// Marks the web addresses that the editor shows as links while detection is on. Only the text in
// view is searched, again whenever the view or the text changes, so that a big document costs no
// more than a small one.
class LinkMarker : public QObject
{
    Q_OBJECT

public:
    // The marker of an editor, made on first use.
    static LinkMarker* of(EditorPane& editor);

    bool isEnabled() const { return m_enabled; }
    // On: marks the addresses in view now and follows the view. Off: removes every mark.
    void setEnabled(bool enabled);
    // Marks the addresses in view now.
    void refresh();

private:
    explicit LinkMarker(EditorPane& editor);
    void schedule();

    EditorPane& m_editor;
    bool m_enabled = false;
    bool m_scheduled = false;
};
