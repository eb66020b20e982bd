#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// A document file's properties: the desktop's own window where it offers one, else a small window
// of ours with the path, size, dates, permissions, line-ending form and encoding.
namespace modProperties {

// Names the line ends a text holds: "CR LF", "LF", "CR", "mixed" or "none".
QString LineEndForm(const QByteArray& bytes);

// Shows the properties of the file at path, with the encoding the editor reads it in. Returns
// false, with the reason, when the file is not there to show.
bool ShowFileProperties(const QString& path, const QString& encoding, QWidget* owner, QString* error);

} // namespace modProperties
