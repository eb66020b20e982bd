#pragma once

#include "ui/ButtonLabel.h"

#include <QColor>

// A filled rectangle drawn behind a label button, with a thin outline. It takes no mouse events:
// the pointer over it is over the dialog's background.
class FilledShape : public QWidget
{
    Q_OBJECT

public:
    explicit FilledShape(QWidget* parent = nullptr);

    // The colour the rectangle is filled with.
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

// A label button of the Find and Replace dialog: centred caption on a transparent background, a
// pointing-hand cursor. Runs on a click, on Space or Enter once Tab has brought the focus to it,
// and on its access key. Reports the mouse moving over it.
class LabelButton : public ButtonLabel
{
    Q_OBJECT

public:
    LabelButton(const QString& caption, QWidget* parent = nullptr);

    QColor textColor() const;
    // The caption's colour while enabled; a disabled label is greyed by the platform.
    void setTextColor(const QColor& colour);

Q_SIGNALS:
    void MouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
