#pragma once

#include <QWidget>

// The grab area imgSplitter between the tree and the editor: reports presses, drags and releases
// with the mouse's x within it, in pixels.
class SplitterGrip : public QWidget
{
    Q_OBJECT

public:
    explicit SplitterGrip(QWidget* parent = nullptr);

Q_SIGNALS:
    void Pressed();
    void Dragged(int x);
    void Released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
