#pragma once

#include "ui/ButtonLabel.h"

// A label button of the help dialogs: runs on a click, on Space or Enter when it has the focus,
// and on its access key; reports the mouse moving over it.
class ClickLabel : public ButtonLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void Hovered();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
