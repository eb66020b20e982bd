/*
 * Paints the tree's 16 by 16 document icons at run time with QPainter. Every key gets the same
 * shape: a page outline with its top-right corner cut off and four rule lines. Only the colours
 * change with the key. NodeIcon pairs two of these pixmaps into one QIcon.
 */
#include "ui/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A page with a folded corner, in the given colours.
QPixmap page(const QColor& paper, const QColor& edge, const QColor& lines)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel coordinates put the thin outline on pixel centres, so antialiasing does not
    // smear it across two pixels.
    outline.moveTo(3.5, 1.5);
    outline.lineTo(10.5, 1.5);
    outline.lineTo(13.5, 4.5);
    outline.lineTo(13.5, 14.5);
    outline.lineTo(3.5, 14.5);
    outline.closeSubpath();
    p.fillPath(outline, paper);
    p.setPen(edge);
    p.drawPath(outline);
    p.setPen(lines);
    // y takes the values 6, 8, 10 and 12, which gives four rule lines.
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(5, y, 11, y);
    return pixmap;
}
} // namespace

namespace TreeIcons {

QPixmap Image(const QString& key)
{
    if (key == QLatin1String("imgActive_File"))
        return page(QColor(0xFF, 0xF8, 0xD0), QColor(0x80, 0x60, 0x00), QColor(0x30, 0x60, 0xC0));
    if (key == QLatin1String("imgPYXN"))
        return page(QColor(0xD8, 0xE8, 0xFF), QColor(0x20, 0x40, 0x90), QColor(0x20, 0x40, 0x90));
    // Any other key, including an empty or unknown one, gets this default page.
    return page(Qt::white, QColor(0x60, 0x60, 0x60), QColor(0xA0, 0xA0, 0xA0));
}

QIcon NodeIcon(const QString& image, const QString& selectedImage)
{
    QIcon icon(Image(image));
    // Both pixmaps are painted again on every call; nothing is cached.
    icon.addPixmap(Image(selectedImage), QIcon::Selected);
    return icon;
}

} // namespace TreeIcons
