/*
 * Turns mouse presses, moves and releases on the grip into three signals; a move carries the
 * cursor's x in the grip's own coordinates, cut to whole pixels.
 */
#include "ui/SplitterGrip.h"

#include <QMouseEvent>

SplitterGrip::SplitterGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("Resize file tree and editor window"));
}

void SplitterGrip::mousePressEvent(QMouseEvent*) { Q_EMIT Pressed(); }

void SplitterGrip::mouseMoveEvent(QMouseEvent* event) { Q_EMIT Dragged(int(event->position().x())); }

void SplitterGrip::mouseReleaseEvent(QMouseEvent*) { Q_EMIT Released(); }
