/*
 * Shows a file's properties. It tries the desktop's own properties window through
 * Shell::ShowProperties first, and builds a small Qt dialog here when that window is not
 * available. The fallback dialog reads the whole file again so LineEndForm can name its line ends.
 * It writes the permission bits as a nine-letter rwx string and puts each value in a label the
 * mouse can select. ShowFileProperties checks that the file exists before trying either window.
 */
#include "documents/FileProperties.h"

#include "platform/Shell.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

namespace {
QString permissionsText(QFileDevice::Permissions p)
{
    // Each flag gives its letter when set and '-' when not, in the order owner, group, other. For
    // example, a file its owner can read and write and everyone else can only read gives
    // "rw-r--r--".
    const auto bit = [p](QFileDevice::Permission flag, char c) { return (p & flag) ? QLatin1Char(c) : QLatin1Char('-'); };
    QString text;
    text += bit(QFileDevice::ReadOwner, 'r');
    text += bit(QFileDevice::WriteOwner, 'w');
    text += bit(QFileDevice::ExeOwner, 'x');
    text += bit(QFileDevice::ReadGroup, 'r');
    text += bit(QFileDevice::WriteGroup, 'w');
    text += bit(QFileDevice::ExeGroup, 'x');
    text += bit(QFileDevice::ReadOther, 'r');
    text += bit(QFileDevice::WriteOther, 'w');
    text += bit(QFileDevice::ExeOther, 'x');
    return text;
}

QString lineEndsOfFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives "unknown". Otherwise the whole file is read into memory
    // to count its line ends.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return modProperties::LineEndForm(file.readAll());
}

void showOwnDialog(const QFileInfo& info, const QString& encoding, QWidget* owner)
{
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("frmProperties"));
    // WA_DeleteOnClose with show() rather than exec() makes the dialog modeless and frees it when
    // it closes, so no pointer to it is kept here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(info.fileName() + QStringLiteral(" Properties"));
    auto* form = new QFormLayout(dialog);
    const QLocale locale;
    const auto row = [&](const QString& label, const QString& value, const char* name) {
        auto* text = new QLabel(value, dialog);
        text->setObjectName(QString::fromLatin1(name));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, text);
    };
    row(QStringLiteral("Path:"), info.absoluteFilePath(), "lblPath");
    row(QStringLiteral("Size:"), QStringLiteral("%1 bytes").arg(locale.toString(info.size())), "lblSize");
    row(QStringLiteral("Created:"), locale.toString(info.birthTime(), QLocale::LongFormat), "lblCreated");
    row(QStringLiteral("Modified:"), locale.toString(info.lastModified(), QLocale::LongFormat), "lblModified");
    row(QStringLiteral("Permissions:"), permissionsText(info.permissions()), "lblPermissions");
    row(QStringLiteral("Line ends:"), lineEndsOfFile(info.absoluteFilePath()), "lblLineEnds");
    row(QStringLiteral("Encoding:"), encoding, "lblEncoding");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button emits rejected, which closes the dialog and, with WA_DeleteOnClose, deletes
    // it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    form->addRow(buttons);
    dialog->show();
}
} // namespace

namespace modProperties {

QString LineEndForm(const QByteArray& bytes)
{
    // A CR directly followed by LF counts once as CR LF, and the extra ++i skips that LF so it is
    // not counted again as a lone LF.
    qsizetype crlf = 0, lf = 0, cr = 0;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            if (i + 1 < size && data[i + 1] == '\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (data[i] == '\n') {
            ++lf;
        }
    }
    // Examples: "a\r\nb\nc" gives crlf 1 and lf 1, so kinds is 2 and the result is "mixed".
    // "a\r\nb\r\n" gives "CR LF". Empty bytes give "none".
    const int kinds = (crlf > 0) + (lf > 0) + (cr > 0);
    if (kinds == 0)
        return QStringLiteral("none");
    if (kinds > 1)
        return QStringLiteral("mixed");
    return crlf ? QStringLiteral("CR LF") : lf ? QStringLiteral("LF") : QStringLiteral("CR");
}

bool ShowFileProperties(const QString& path, const QString& encoding, QWidget* owner, QString* error)
{
    const QFileInfo info(path);
    // An empty path and a path with no file behind it both return false with "File not found"; the
    // caller shows the message.
    if (path.isEmpty() || !info.exists()) {
        *error = QStringLiteral("File not found");
        return false;
    }
    // Once the file exists the result is true, whichever window showed it.
    if (!Shell::ShowProperties(info.absoluteFilePath()))
        showOwnDialog(info, encoding, owner);
    return true;
}

} // namespace modProperties
