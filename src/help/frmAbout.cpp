#include "help/frmAbout.h"

#include "help/ClickLabel.h"
#include "help/WebLinks.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "ui/TreeIcons.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
const QString kAuthor = QStringLiteral("The Pyx Dudor developers");
}

QString frmAbout::VersionText(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // A missing part, or one that is not a number, reads as 0, and leading zeros drop: "1.01.0008"
    // gives "1.1 Build 8" and "2" gives "2.0 Build 0".
    const auto part = [&parts](int i) { return QString::number(parts.value(i).toInt()); };
    return part(0) + QLatin1Char('.') + part(1) + QStringLiteral(" Build ") + part(2);
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFont(QFont(QStringLiteral("Verdana")));
    setMouseTracking(true);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("shHeader"));
    header->setAutoFillBackground(true);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, QColor(0xD8, 0xE8, 0xFF));
    header->setPalette(band);
    auto* headerLayout = new QGridLayout(header);
    auto* image = new QLabel(header);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(TreeIcons::Image(QStringLiteral("imgPYXN")).scaled(32, 32));
    headerLayout->addWidget(image, 0, 0);
    lblTitle = new QLabel(AppPaths::ApplicationTitle(), header);
    QFont titleFont = font();
    titleFont.setPointSize(12);
    lblTitle->setFont(titleFont);
    headerLayout->addWidget(lblTitle, 0, 1);
    headerLayout->setColumnStretch(1, 1);
    grid->addWidget(header, 0, 0, 1, 3);

    // Lays out one row in columns 0 to 2 and returns the value label so it can be kept in a
    // member.
    const auto row = [&](int r, const char* caption, const QString& value) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), r, 0);
        grid->addWidget(new QLabel(QStringLiteral(":"), this), r, 1);
        auto* label = new QLabel(value, this);
        grid->addWidget(label, r, 2);
        return label;
    };
    lblVer = row(1, "Version", VersionText(QCoreApplication::applicationVersion()));
    lblAuth = row(2, "Author", kAuthor);
    lblHome = row(3, "Homepage", WebLinks::HomePage());

    lblCopyright = new ClickLabel(QStringLiteral("Copyright \u00a9 ") + kAuthor, this);
    grid->addWidget(lblCopyright, 4, 0, 1, 3);
    lblClose = new ClickLabel(QStringLiteral("&Close"), this);
    lblClose->setToolTip(QStringLiteral("Close this dialog"));
    lblClose->setAlignment(Qt::AlignCenter);
    grid->addWidget(lblClose, 5, 2, Qt::AlignRight);

    // Changes only the Close label's own palette, which resetHover replaces with the dialog's.
    connect(lblClose, &ClickLabel::Hovered, this, [this] {
        QPalette p = lblClose->palette();
        p.setColor(QPalette::Window, Qt::white);
        lblClose->setPalette(p);
    });
    connect(lblCopyright, &ClickLabel::Hovered, this, [this] {
        QFont f = lblCopyright->font();
        f.setUnderline(true);
        lblCopyright->setFont(f);
    });
    connect(lblClose, &ClickLabel::Clicked, this, &QDialog::accept);
    connect(lblCopyright, &ClickLabel::Clicked, this, [] { Shell::Open(WebLinks::HomePage()); });
    // Enter closes the dialog from the start, as its default button would.
    lblClose->setFocus();

    // Sizes the dialog to its layout before it is shown, so the frame that showEvent centres
    // already has its final size.
    adjustSize();
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen by its outer frame, which is known once the dialog is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void frmAbout::resetHover()
{
    // Handing back the dialog's own palette drops the white set on hover.
    lblClose->setPalette(palette());
    QFont f = lblCopyright->font();
    f.setUnderline(false);
    lblCopyright->setFont(f);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event)
{
    // With mouse tracking on, this runs on every move over the dialog's background, even with no
    // button held.
    resetHover();
    QDialog::mouseMoveEvent(event);
}
