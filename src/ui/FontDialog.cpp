#include "ui/FontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {
constexpr int kEffects = 256;

// The chooser finds the style by its name, and guesses wrongly from weight and slant alone (an
// oblique style for a regular font): the family's style that is slanted as asked, of the weight
// nearest to regular or bold, at normal width ("Book" rather than "ExtraLight" or "Condensed").
QString styleFor(const QString& family, bool bold, bool italic)
{
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, style, 12);
        if ((candidate.style() != QFont::StyleNormal) != italic)
            continue;
        const int distance = qAbs(int(candidate.weight()) - wanted) * 1000 + qAbs(candidate.stretch() - 100);
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

FontDialog::FontDialog(QWidget* owner, const CommonDialog::FontChoice& choice)
    : QDialog(owner), m_fonts(new QFontDialog(this)), m_colour(choice.colour)
{
    setWindowTitle(tr("Font"));
    // The chooser sits inside this dialog, which adds the colour and the buttons.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Esc in the chooser would close only the chooser, leaving this dialog empty around it: it
    // cancels the whole dialog instead.
    connect(m_fonts, &QDialog::rejected, this, &QDialog::reject);
    // Enter in its lists accepts the chooser itself: that is OK for the whole dialog.
    connect(m_fonts, &QDialog::accepted, this, &QDialog::accept);
    QFont font = m_fonts->currentFont();
    if (!choice.name.isEmpty())
        font.setFamily(choice.name);
    if (choice.size > 0)
        font.setPointSizeF(choice.size);
    // A family the system lacks (Verdana, the standard font, on many Linux desktops) is drawn in
    // another: the chooser, which lists only what is installed, opens on that one, not on the
    // first family of its list.
    if (!QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
        font.setFamily(QFontInfo(font).family());
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    font.setStrikeOut(choice.strikethru);
    font.setUnderline(choice.underline);
    font.setStyleName(styleFor(font.family(), choice.bold, choice.italic));
    m_fonts->setCurrentFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    if (choice.flags & kEffects) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Colour:"), this));
        m_colourButton = new QPushButton(this);
        m_colourButton->setObjectName(QStringLiteral("colourButton"));
        connect(m_colourButton, &QPushButton::clicked, this, &FontDialog::showColour);
        row->addWidget(m_colourButton);
        row->addStretch();
        layout->addLayout(row);
        showColour();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Enter is OK's wherever the focus is; the colour button opens its picker with Space or a click.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    if (m_colourButton)
        m_colourButton->setAutoDefault(false);
    // Elsewhere in the chooser Enter would find no button of its own to press: it is taken here.
    m_fonts->installEventFilter(this);
    // The keyboard starts in the list of font families.
    if (QListView* families = m_fonts->findChild<QListView*>())
        families->setFocus();
}

bool FontDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fonts && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FontDialog::showColour()
{
    // Called once to draw the swatch, then on each click to pick another colour.
    if (sender()) {
        const QColor picked = QColorDialog::getColor(m_colour, this, tr("Colour"));
        if (picked.isValid())
            m_colour = picked;
    }
    QPixmap swatch(32, 16);
    swatch.fill(m_colour);
    m_colourButton->setIcon(QIcon(swatch));
    m_colourButton->setText(m_colour.name());
}

bool FontDialog::Choose(QWidget* owner, CommonDialog::FontChoice& choice)
{
    FontDialog dialog(owner, choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont font = dialog.m_fonts->currentFont();
    choice.name = font.family();
    choice.size = font.pointSizeF();
    choice.bold = font.bold();
    // An oblique style slants the text as italic does.
    choice.italic = font.style() != QFont::StyleNormal;
    choice.strikethru = font.strikeOut();
    choice.underline = font.underline();
    if (choice.flags & kEffects)
        choice.colour = dialog.m_colour;
    return true;
}
