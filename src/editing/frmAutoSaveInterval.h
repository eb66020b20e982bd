#pragma once

#include "ui/ButtonLabel.h"

#include <QDialog>

class QComboBox;

// The auto-save interval dialog: an editable list of minutes and an Apply label that stores a
// number that is not 0, or says why it cannot. Enter applies, Esc cancels, Tab reaches Apply.
class frmAutoSaveInterval : public QDialog
{
    Q_OBJECT

public:
    explicit frmAutoSaveInterval(QWidget* owner);

    QComboBox* txtMins;
    ButtonLabel* lblApply;

    // The Apply label's click: stores the typed interval and closes, or reports it and stays open.
    void Apply();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
