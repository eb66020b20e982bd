#include "editing/frmAutoSaveInterval.h"

#include "editing/modTimer.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/ButtonLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>

namespace {
const QString kMinsKey = QStringLiteral("AutoSaveMins");

QString storedMinutes()
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), kMinsKey,
                                   QStringLiteral("1099"));
}
} // namespace

frmAutoSaveInterval::frmAutoSaveInterval(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAutoSaveInterval"));
    setWindowTitle(QStringLiteral("Autosave Interval"));
    auto* layout = new QGridLayout(this);
    auto* explanation = new QLabel(QStringLiteral("By default, the autosave feature is run every 5 minutes when "
                                                  "enabled. To change the interval, enter a new value below "
                                                  "(minimum: 1 min)."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Interval:"), this), 1, 0);

    txtMins = new QComboBox(this);
    txtMins->setObjectName(QStringLiteral("txtMins"));
    txtMins->setEditable(true);
    // Enter applies what was typed; it must not also add it to the list.
    txtMins->setInsertPolicy(QComboBox::NoInsert);
    // A flat one-pixel border instead of the sunken frame.
    txtMins->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid #808080; padding: 1px 4px; }"));
    for (int minutes : {1, 2, 3, 4, 5})
        txtMins->addItem(QString::number(minutes));
    for (int minutes = 10; minutes <= 60; minutes += 5)
        txtMins->addItem(QString::number(minutes));
    layout->addWidget(txtMins, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Minutes"), this), 1, 2);

    auto* shApply = new QFrame(this);
    shApply->setObjectName(QStringLiteral("shApply"));
    shApply->setFrameShape(QFrame::Box);
    auto* frameLayout = new QGridLayout(shApply);
    frameLayout->setContentsMargins(8, 2, 8, 2);
    lblApply = new ButtonLabel(QStringLiteral("Apply"), shApply);
    lblApply->setObjectName(QStringLiteral("lblApply"));
    lblApply->setCursor(Qt::PointingHandCursor);
    connect(lblApply, &ButtonLabel::Clicked, this, &frmAutoSaveInterval::Apply);
    frameLayout->addWidget(lblApply);
    layout->addWidget(shApply, 2, 2);

    // A missing interval (read with a marker default) becomes the standard 5 at once. Otherwise the
    // dialog shows the interval the auto-save tick counts with, read the same way.
    QString stored = storedMinutes();
    if (stored.trimmed() == QLatin1String("1099")) {
        stored = QStringLiteral("5");
        modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), kMinsKey, stored);
    }
    txtMins->setEditText(QString::number(modTimer::IntervalMinutes(stored)));
}

void frmAutoSaveInterval::Apply()
{
    // Only what the tick can count with is taken: a whole number of minutes, at least 1 ("2.5",
    // "-3" and "1e1" would each be read some other way later).
    bool ok = false;
    const int minutes = txtMins->currentText().trimmed().toInt(&ok);
    if (ok && minutes >= 1) {
        modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), kMinsKey,
                                 QString::number(minutes));
        accept();
        return;
    }
    modMain::ShowMessage(QStringLiteral("Error: Invalid characters detected.\r\n\r\nValue must be numeric only"),
                         modMain::vbExclamation, AppPaths::ApplicationTitle());
    txtMins->setFocus();
}

void frmAutoSaveInterval::keyPressEvent(QKeyEvent* event)
{
    // Enter in the box applies, as a default button would; Esc cancels (the dialog's own handling).
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Apply();
        return;
    }
    QDialog::keyPressEvent(event);
}
