#include "search/frmFind.h"

#include "app/AppPaths.h"
#include "search/LabelButton.h"
#include "settings/modSettings.h"
#include "ui/Twips.h"
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

const QString kObjectName = QStringLiteral("frmFind");
constexpr double kButtonWidth = 1095;
constexpr double kButtonHeight = 255;
constexpr double kShapeHeight = 285;

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(width),
                 Twips::ToPixels(height));
}

// Moves over these controls reach nobody: they must not count as moves over the background.
template <typename W> W* quiet(W* widget)
{
    widget->setAttribute(Qt::WA_NoMousePropagation);
    return widget;
}

// The dialog's icon: a magnifying glass over a page.
QIcon findIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2.5, 18, 24));
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 3));
    p.setBrush(QColor(0xD8, 0xE8, 0xFF));
    p.drawEllipse(QPointF(17, 15), 7, 7);
    p.drawLine(QPointF(22, 20), QPointF(29, 28));
    return QIcon(pixmap);
}

} // namespace

const QColor frmFind::BackColor(0xE0, 0xE0, 0xE0);

frmFind::frmFind(frmMain& owner) : QDialog(&owner), m_owner(owner)
{
    setObjectName(kObjectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Find and Replace"));
    setWindowIcon(findIcon());
    setModal(false);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, BackColor);
    setPalette(background);
    setFixedSize(Twips::ToPixels(6015), Twips::ToPixels(1230));
    setMouseTracking(true);
    createControls();

    // Recorded for the document shown when the dialog opens; nothing reads it back.
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"), QStringLiteral("OF"),
                             modFind::OpenFormRecordPath(owner.CurrentFile));
}

void frmFind::createControls()
{
    Label1 = quiet(new QLabel(QStringLiteral("Find what:"), this));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 120, 735, 195));
    Text1 = quiet(new QLineEdit(this));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(1320, 120, 2115, 285));
    Label2 = quiet(new QLabel(QStringLiteral("Replace with:"), this));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(120, 480, 975, 195));
    Text2 = quiet(new QLineEdit(this));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(1320, 480, 2100, 285));

    QPalette checkColours = palette();
    checkColours.setColor(QPalette::Window, BackColor);
    checkColours.setColor(QPalette::WindowText, Qt::black);
    Check1 = quiet(new QCheckBox(QStringLiteral("Case sensitive"), this));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(120, 840, 1560, 240));
    Check2 = quiet(new QCheckBox(QStringLiteral("Whole word only"), this));
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(twipsRect(1680, 840, 1680, 240));
    for (QCheckBox* box : {Check1, Check2}) {
        box->setPalette(checkColours);
        box->setAutoFillBackground(true);
    }
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Check1);
    setTabOrder(Check1, Check2);

    lblFind = addLabelButton(1, QStringLiteral("Find"), QStringLiteral("Find"), 3600, 120, &shFind,
                             [this] { modFind::Find(*this); });
    lblFindNext = addLabelButton(2, QStringLiteral("FindNext"), QStringLiteral("Find Next"), 4800, 120,
                                 &shFindNext, [this] { modFind::FindNext(*this); });
    lblReplace = addLabelButton(3, QStringLiteral("Replace"), QStringLiteral("Replace"), 3600, 480,
                                &shReplace, [this] { modFind::Replace(*this); });
    lblReplaceAll = addLabelButton(4, QStringLiteral("ReplaceAll"), QStringLiteral("Replace All"), 4800, 480,
                                   &shReplaceAll, [this] { modFind::ReplaceAll(*this); });
    lblUndo = addLabelButton(5, QStringLiteral("Undo"), QStringLiteral("Undo"), 3600, 840, &shUndo,
                             [this] { modFind::Undo(*this); });
    lblCancel = addLabelButton(6, QStringLiteral("Cancel"), QStringLiteral("Cancel"), 4800, 840, &shCancel,
                               [this] { close(); });
    lblReplace->setEnabled(false);
    lblReplaceAll->setEnabled(false);
    lblUndo->setEnabled(false);
}

LabelButton* frmFind::addLabelButton(int index, const QString& name, const QString& caption, double left,
                                     double top, FilledShape** shape, std::function<void()> command)
{
    // The rectangle first, so that the label lies on top of it.
    *shape = new FilledShape(this);
    (*shape)->setObjectName(QStringLiteral("sh") + name);
    (*shape)->setGeometry(twipsRect(left, top, kButtonWidth, kShapeHeight));
    (*shape)->setFillColor(BackColor);
    auto* label = new LabelButton(caption, this);
    label->setObjectName(QStringLiteral("lbl") + name);
    label->setGeometry(twipsRect(left, top, kButtonWidth, kButtonHeight));
    connect(label, &LabelButton::MouseMoved, this, [this, index] { DoColors(index); });
    connect(label, &LabelButton::Clicked, this, std::move(command));
    return label;
}

void frmFind::DoColors(int valOpt)
{
    LabelButton* labels[] = {lblFind, lblFindNext, lblReplace, lblReplaceAll, lblUndo, lblCancel};
    FilledShape* shapes[] = {shFind, shFindNext, shReplace, shReplaceAll, shUndo, shCancel};
    for (int i = 0; i < 6; ++i) {
        const bool lit = valOpt == i + 1;
        labels[i]->setTextColor(lit ? QColor(0x00, 0x00, 0xFF) : QColor(Qt::black));
        shapes[i]->setFillColor(lit ? QColor(0xFF, 0xFF, 0xFF) : palette().color(QPalette::Window));
    }
}

void frmFind::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Text1->setFocus();
    QDialog::changeEvent(event);
}

void frmFind::focusInEvent(QFocusEvent* event)
{
    Text1->setFocus();
    QDialog::focusInEvent(event);
}

void frmFind::mouseMoveEvent(QMouseEvent* event)
{
    DoColors(7);
    QDialog::mouseMoveEvent(event);
}

void frmFind::keyPressEvent(QKeyEvent* event)
{
    // The commands are reached with the mouse only: Enter and Esc start nothing.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmFind::closeEvent(QCloseEvent* event)
{
    // The dialog is discarded (it deletes itself once the event loop comes back); it must no longer
    // be found as the open one before then.
    setObjectName(QString());
    event->accept();
}

namespace modFind {

frmFind* FindForm(frmMain& form)
{
    return form.findChild<frmFind*>(kObjectName, Qt::FindDirectChildrenOnly);
}

void ShowFindReplace(frmMain& form)
{
    frmFind* dialog = FindForm(form);
    if (dialog) {
        // Already open: brought to the front as it is.
        dialog->raise();
    } else {
        dialog = new frmFind(form);
    }
    dialog->show();
    dialog->activateWindow();
}

} // namespace modFind
