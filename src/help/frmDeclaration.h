#pragma once

#include <QDialog>

class ClickLabel;
class QPlainTextEdit;
class QWidget;

// The Credits dialog: a dedication and a Close label on a shape that lights up under the mouse.
class frmDeclaration : public QDialog
{
    Q_OBJECT

public:
    explicit frmDeclaration(QWidget* owner);

    QPlainTextEdit* txtInfo;
    QWidget* shClose;
    ClickLabel* lblClose;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
