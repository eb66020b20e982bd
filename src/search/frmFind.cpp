/*
 * Builds the non-modal Find and Replace dialog: a twips layout grown to fit its font, two text
 * fields, two option boxes, and six label buttons, each over a filled rectangle that lights up
 * under the pointer. The buttons call into modFind, which reads the fields and sets FoundPos.
 * search then remembers whether anything was found, so that Enter runs Find first and Find Next
 * after, and moves the dialog off the new selection. The open dialog is found by its object name
 * as a direct child of its owner, which keeps it to one dialog.
 */
#include "search/frmFind.h"

#include "documents/Document.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"
#include "search/FindLayout.h"
#include "search/LabelButton.h"
#include "settings/modSettings.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// The name by which FindForm finds the open dialog; closeEvent clears it.
const QString kObjectName = QStringLiteral("frmFind");
constexpr double kButtonWidth = 1095;
constexpr double kButtonHeight = 255;
constexpr double kShapeHeight = 285;
const QRectF kClientTwips(0, 0, 6015, 1230);

// Moves over these controls reach nobody: they must not count as moves over the background.
template <typename W> W* quiet(W* widget)
{
    // Without this attribute a move over a field or box would reach the dialog's mouseMoveEvent
    // and switch off the button highlight.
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

// Where each control lies in twips: left, top, width, height.
const QHash<QString, QRectF>& designTwips()
{
    // The label buttons and their rectangles are not listed: each carries its twips in a "twips"
    // property that addLabelButton sets.
    static const QHash<QString, QRectF> rects{
        {QStringLiteral("Label1"), QRectF(120, 120, 735, 195)},
        {QStringLiteral("Text1"), QRectF(1320, 120, 2115, 285)},
        {QStringLiteral("Label2"), QRectF(120, 480, 975, 195)},
        {QStringLiteral("Text2"), QRectF(1320, 480, 2100, 285)},
        {QStringLiteral("Check1"), QRectF(120, 840, 1560, 240)},
        {QStringLiteral("Check2"), QRectF(1680, 840, 1680, 240)},
    };
    return rects;
}

bool isEnterKey(const QKeyEvent* key)
{
    // Keypad Enter counts because KeypadModifier is masked off; any other modifier held means the
    // key is not Enter.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

const QColor frmFind::BackColor(0xE0, 0xE0, 0xE0);

frmFind::frmFind(QWidget& owner, Document& document) : QDialog(&owner), m_owner(owner), m_document(document)
{
    setObjectName(kObjectName);
    // Closing destroys the dialog, so no pointer to it may be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Find and Replace"));
    setWindowIcon(findIcon());
    setModal(false);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, BackColor);
    setPalette(background);
    setMouseTracking(true);
    createControls();
    layOut();

    // Recorded for the document shown when the dialog opens; nothing reads it back.
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"), QStringLiteral("OF"),
                             modFind::OpenFormRecordPath(document.Path()));
}

void frmFind::createControls()
{
    // Each caption carries an access key (Alt and the underlined letter), no two alike.
    Label1 = quiet(new QLabel(QStringLiteral("Find &what:"), this));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = quiet(new QLineEdit(this));
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1->setBuddy(Text1);
    Label2 = quiet(new QLabel(QStringLiteral("Re&place with:"), this));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = quiet(new QLineEdit(this));
    Text2->setObjectName(QStringLiteral("Text2"));
    Label2->setBuddy(Text2);

    QPalette checkColours = palette();
    checkColours.setColor(QPalette::Window, BackColor);
    checkColours.setColor(QPalette::WindowText, Qt::black);
    Check1 = quiet(new QCheckBox(QStringLiteral("&Case sensitive"), this));
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = quiet(new QCheckBox(QStringLiteral("Whole word &only"), this));
    Check2->setObjectName(QStringLiteral("Check2"));
    for (QCheckBox* box : {Check1, Check2}) {
        box->setPalette(checkColours);
        box->setAutoFillBackground(true);
        // Another search text or option has found nothing yet.
        connect(box, &QCheckBox::toggled, this, [this] { m_found = false; });
    }
    // Editing the replacement text leaves m_found as it is; only the search text and the options
    // reset it.
    connect(Text1, &QLineEdit::textChanged, this, [this] { m_found = false; });

    // Indexes 1 to 6 are the positions DoColors lights; the twips give each button's left and top,
    // and all buttons share one size.
    lblFind = addLabelButton(1, QStringLiteral("Find"), QStringLiteral("&Find"), 3600, 120, &shFind,
                             [this] { search(modFind::Find); });
    lblFindNext = addLabelButton(2, QStringLiteral("FindNext"), QStringLiteral("Find &Next"), 4800, 120,
                                 &shFindNext, [this] { search(modFind::FindNext); });
    lblReplace = addLabelButton(3, QStringLiteral("Replace"), QStringLiteral("&Replace"), 3600, 480,
                                &shReplace, [this] { search(modFind::Replace); });
    lblReplaceAll = addLabelButton(4, QStringLiteral("ReplaceAll"), QStringLiteral("Replace &All"), 4800, 480,
                                   &shReplaceAll, [this] {
                                       modFind::ReplaceAll(*this);
                                       m_found = false;
                                   });
    lblUndo = addLabelButton(5, QStringLiteral("Undo"), QStringLiteral("&Undo"), 3600, 840, &shUndo,
                             [this] { modFind::Undo(*this); });
    // Esc is Cancel's key.
    lblCancel = addLabelButton(6, QStringLiteral("Cancel"), QStringLiteral("Cancel"), 4800, 840, &shCancel,
                               [this] { close(); });
    // Replace and Replace All start disabled; Undo is enabled only by a successful backup.
    lblReplace->setEnabled(false);
    lblReplaceAll->setEnabled(false);
    lblUndo->setEnabled(false);

    // The fields and boxes first, then the commands row by row.
    const QList<QWidget*> order{Text1,       Text2,      Check1,        Check2,  lblFind,
                                lblFindNext, lblReplace, lblReplaceAll, lblUndo, lblCancel};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

// The rectangle shares the label's corner and width but is 285 twips tall against 255; created
// first, it lies under the transparent label, whose caption is drawn over its fill.
LabelButton* frmFind::addLabelButton(int index, const QString& name, const QString& caption, double left,
                                     double top, FilledShape** shape, std::function<void()> command)
{
    // The rectangle first, so that the label lies on top of it.
    *shape = new FilledShape(this);
    (*shape)->setObjectName(QStringLiteral("sh") + name);
    (*shape)->setProperty("twips", QRectF(left, top, kButtonWidth, kShapeHeight));
    (*shape)->setFillColor(BackColor);
    auto* label = new LabelButton(caption, this);
    label->setObjectName(QStringLiteral("lbl") + name);
    label->setProperty("twips", QRectF(left, top, kButtonWidth, kButtonHeight));
    // Moving over a button lights it and darkens the others; Clicked runs the button's command.
    connect(label, &LabelButton::MouseMoved, this, [this, index] { DoColors(index); });
    connect(label, &LabelButton::Clicked, this, std::move(command));
    return label;
}

void frmFind::layOut()
{
    // What each control needs in the font it is drawn in: captions whole, a label button's caption
    // clear of its frame, text boxes tall enough for their text.
    QList<QPair<QWidget*, QRectF>> placed;
    QList<FindLayout::Fit> fits;
    // Text boxes ask only for height, since their width is what the twips give; labels and check
    // boxes ask for their whole size hint.
    for (auto it = designTwips().begin(); it != designTwips().end(); ++it) {
        auto* control = findChild<QWidget*>(it.key(), Qt::FindDirectChildrenOnly);
        const bool textBox = qobject_cast<QLineEdit*>(control) != nullptr;
        const QSize hint = control->sizeHint();
        placed.append({control, it.value()});
        fits.append({it.value(), textBox ? QSize(0, hint.height()) : hint});
    }
    for (LabelButton* label : findChildren<LabelButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRectF twips = label->property("twips").toRectF();
        // A label button asks for its size hint plus one font height across and two pixels down,
        // so its caption keeps clear of the frame.
        const QSize clear(label->fontMetrics().height(), 2);
        placed.append({label, twips});
        fits.append({twips, label->sizeHint() + clear});
    }
    for (FilledShape* shape : findChildren<FilledShape*>(QString(), Qt::FindDirectChildrenOnly))
        placed.append({shape, shape->property("twips").toRectF()});

    const double dpi = Twips::LogicalDpi();
    // One scale for all: if Check2's caption needs 120 pixels and its 1680 twips give 112 at 96
    // DPI, every control and the client area grow by 120/112, about 1.07.
    m_scale = FindLayout::ScaleToFit(fits, dpi);
    for (const auto& [control, twips] : std::as_const(placed))
        control->setGeometry(FindLayout::ToPixels(twips, m_scale, dpi));
    setFixedSize(FindLayout::ToPixels(kClientTwips, m_scale, dpi).size());
}

void frmFind::search(void (*command)(frmFind&))
{
    const QPointer<frmFind> alive(this);
    command(*this);
    // A replace lets events run: the dialog may have been closed meanwhile.
    if (alive.isNull() || modFind::FindForm(m_owner) != this)
        return;
    // FoundPos, set by the command, is negative when nothing was found; a hit makes Enter do Find
    // Next and moves the dialog off the selection.
    m_found = FoundPos >= 0;
    if (m_found)
        KeepClearOfSelection();
}

void frmFind::SearchFromEnter()
{
    // After a change to the search text Enter runs Find, because the change cleared m_found; after
    // a hit it runs Find Next.
    search(m_found ? modFind::FindNext : modFind::Find);
}

void frmFind::KeepClearOfSelection()
{
    EditorPane& pane = m_document.Pane();
    QWidget* view = pane.editorWidget()->viewport();
    const int start = pane.SelStart();
    const int lineHeight = pane.LineHeightPixels();
    // The match is a one-pixel column a line tall at the selection's start and another at its end,
    // joined into their bounding rectangle.
    QRect match(pane.PointFromChar(start), QSize(1, lineHeight));
    match |= QRect(pane.PointFromChar(start + pane.SelLength()), QSize(1, lineHeight));
    // Only the visible part counts; a selection scrolled out of the viewport leaves the dialog
    // where it is.
    match = match.intersected(view->rect());
    if (match.isEmpty())
        return;
    match.moveTopLeft(view->mapToGlobal(match.topLeft()));
    const QScreen* shown = screen();
    const QRect area = shown ? shown->availableGeometry() : QRect();
    const QPoint place = FindLayout::ClearOf(frameGeometry(), match, area);
    if (place != frameGeometry().topLeft())
        move(place);
}

// A valOpt from 1 to 6 lights that button blue on white; any other value, such as the 7 sent from
// the background, sets every button back to black on the dialog's grey.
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
    // Each time the dialog becomes the active window, the search field takes the focus.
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
    // A move that reaches the dialog is over its background, since the fields, boxes and label
    // buttons keep their own moves; every highlight goes off.
    DoColors(7);
    QDialog::mouseMoveEvent(event);
}

void frmFind::keyPressEvent(QKeyEvent* event)
{
    // A label button with the focus takes Enter itself; anywhere else Enter searches.
    if (isEnterKey(event)) {
        event->accept();
        SearchFromEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFind::closeEvent(QCloseEvent* event)
{
    // The dialog is discarded (it deletes itself once the event loop comes back); it must no longer
    // be found as the open one before then.
    setObjectName(QString());
    event->accept();
}

namespace modFind {

frmFind* FindForm(QWidget& window)
{
    // Only direct children with the object name count, so a dialog that closeEvent has renamed is
    // not found, even before it is deleted.
    return window.findChild<frmFind*>(kObjectName, Qt::FindDirectChildrenOnly);
}

void ShowFindReplace(QWidget& window, Document& document)
{
    frmFind* dialog = FindForm(window);
    if (dialog) {
        // Already open: brought to the front as it is.
        dialog->raise();
    } else {
        // Opened for the document passed now; a dialog already open keeps the document it was
        // opened with.
        dialog = new frmFind(window, document);
        // A selection within one line is what the person wants to find.
        const EditorPane& pane = document.Pane();
        const int length = pane.SelLength();
        if (length > 0 && length <= dialog->Text1->maxLength()) {
            const QString selected = pane.SelText();
            if (!selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r'))) {
                dialog->Text1->setText(selected);
                dialog->Text1->selectAll();
            }
        }
    }
    // This also runs for a dialog already open, bringing it forward and giving it the keyboard;
    // activation then focuses the search field.
    dialog->show();
    dialog->activateWindow();
}

} // namespace modFind
