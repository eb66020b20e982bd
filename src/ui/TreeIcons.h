#pragma once

#include <QIcon>
#include <QString>

// The tree's document icons by key ("imgFiles", "imgActive_File", "imgPYXN"), drawn at run time.
namespace TreeIcons {

QPixmap Image(const QString& key);
// A node's icon: its image, and its selected image shown while the node is selected.
QIcon NodeIcon(const QString& image, const QString& selectedImage);

} // namespace TreeIcons
