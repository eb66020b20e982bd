/*
 * Builds the Credits dialog: a read-only text box holding a fixed dedication, and under it a Close
 * label inside the shClose shape. Hovering the label turns the shape white. Any move over the
 * dialog's background gives the shape the dialog's palette again, and clicking the label accepts.
 */
#include "help/frmDeclaration.h"

#include "help/ClickLabel.h"

#include <QGridLayout>
#include <QPlainTextEdit>

namespace {
const char* const kDedication =
    "Pyx Dudor is dedicated to everyone who keeps their notes in plain text: files that any program can "
    "read today and in fifty years.\r\n\r\n"
    "Thanks to the people behind Qt and the Scintilla editing component, on which this editor is built, "
    "and to everyone who reported a bug or asked for a feature.";
}

frmDeclaration::frmDeclaration(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDeclaration"));
    setWindowTitle(QStringLiteral("Credits"));
    setMouseTracking(true);
    auto* grid = new QGridLayout(this);
    txtInfo = new QPlainTextEdit(QString::fromUtf8(kDedication), this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    grid->addWidget(txtInfo, 0, 0);

    shClose = new QWidget(this);
    shClose->setObjectName(QStringLiteral("shClose"));
    shClose->setAutoFillBackground(true);
    auto* frame = new QGridLayout(shClose);
    // The left and right margins give the shape room around the label's text.
    frame->setContentsMargins(12, 3, 12, 3);
    lblClose = new ClickLabel(QStringLiteral("Close"), shClose);
    // The label paints no background of its own, so the shape's colour shows around and behind its
    // text.
    lblClose->setAutoFillBackground(false);
    frame->addWidget(lblClose);
    grid->addWidget(shClose, 1, 0, Qt::AlignRight);

    connect(lblClose, &ClickLabel::Hovered, this, [this] {
        QPalette p = shClose->palette();
        p.setColor(QPalette::Window, Qt::white);
        shClose->setPalette(p);
    });
    connect(lblClose, &ClickLabel::Clicked, this, &QDialog::accept);
    // Enter closes the dialog from the start, as its default button would.
    lblClose->setFocus();
    resize(420, 240);
}

void frmDeclaration::mouseMoveEvent(QMouseEvent* event)
{
    shClose->setPalette(palette());
    QDialog::mouseMoveEvent(event);
}
