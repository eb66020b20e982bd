#pragma once

#include <QLabel>

// A label used as a button, by the keyboard as well as the mouse. A left click on it, Space or
// Enter while it has the focus (a dotted frame shows it), and the access key marked with "&" in
// its caption (Alt+C for "&Close", from anywhere in its window) each run it. The access key runs
// the command without taking the focus from where the person is typing.
class ButtonLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ButtonLabel(const QString& caption, QWidget* parent = nullptr);

    // The caption as the person reads it: without the "&" that marks the access key.
    QString shownText() const;

Q_SIGNALS:
    void Clicked();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};
