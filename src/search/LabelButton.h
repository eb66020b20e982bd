#pragma once

#include <QColor>
#include <QLabel>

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

// A label used as a button: centred caption on a transparent background, a pointing-hand cursor,
// no keyboard focus. Reports clicks and the mouse moving over it.
class LabelButton : public QLabel
{
    Q_OBJECT

public:
    LabelButton(const QString& caption, QWidget* parent = nullptr);

    QColor textColor() const;
    // The caption's colour while enabled; a disabled label is greyed by the platform.
    void setTextColor(const QColor& colour);

Q_SIGNALS:
    void Clicked();
    void MouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
