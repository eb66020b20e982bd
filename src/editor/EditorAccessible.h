#pragma once

#include <QString>

class QObject;

// How screen readers see the editor pane: an editable text whose offsets are characters, worked
// out through the pane's line index, so a caret move or a key press costs as little in a huge
// document as in a small one. Events are only worked out while an assistive tool listens.
namespace EditorAccessible {

// Registers the editor's accessible interface; it must come before the first editing component.
void Install();
// True while an assistive tool listens for events.
bool Listening();
// The events the pane sends about its editing component.
void TextInserted(QObject* editor, int offset, const QString& text);
void TextRemoved(QObject* editor, int offset, const QString& text);
void CaretMoved(QObject* editor, int offset);

} // namespace EditorAccessible
