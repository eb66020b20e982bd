#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

// The auto-save interval dialog: an editable list of minutes and an Apply label that stores a
// number that is not 0, or says why it cannot.
class frmAutoSaveInterval : public QDialog
{
    Q_OBJECT

public:
    explicit frmAutoSaveInterval(QWidget* owner);

    QComboBox* txtMins;
    QLabel* lblApply;

    // The Apply label's click: stores the typed interval and closes, or reports it and stays open.
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
