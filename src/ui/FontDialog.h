#pragma once

#include "ui/CommonDialog.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

// The font dialog of cDialog: the toolkit's font chooser (face, style, size, strike-through,
// underline) with a text colour beside it when the effects option (256) is set. It opens with the
// keyboard in the list of families; Enter is OK, Esc is Cancel.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog opened with `choice`; on OK stores the choice there and returns true.
    static bool Choose(QWidget* owner, CommonDialog::FontChoice& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FontDialog(QWidget* owner, const CommonDialog::FontChoice& choice);
    void showColour();

    QFontDialog* m_fonts;
    QPushButton* m_colourButton = nullptr;
    QColor m_colour;
};
