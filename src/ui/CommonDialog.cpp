#include "ui/CommonDialog.h"

#include "app/SessionEnd.h"
#include "ui/FontDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
CommonDialog::Chooser g_chooser;
CommonDialog::FontChooser g_fontChooser;
} // namespace

void CommonDialog::SetChooser(Chooser chooser) { g_chooser = std::move(chooser); }

void CommonDialog::SetFontChooser(FontChooser chooser) { g_fontChooser = std::move(chooser); }

bool CommonDialog::ShowFont()
{
    // Once the session has ended no dialog opens: it is as if the person cancelled it.
    if (SessionEnd::Ended())
        return false;
    FontChoice choice{FontName, FontSize, FontBold, FontItalic, FontStrikethru, FontUnderline, Color, Flags};
    const bool ok = g_fontChooser ? g_fontChooser(choice) : FontDialog::Choose(m_owner, choice);
    if (!ok)
        return false;
    FontName = choice.name;
    FontSize = choice.size;
    FontBold = choice.bold;
    FontItalic = choice.italic;
    FontStrikethru = choice.strikethru;
    FontUnderline = choice.underline;
    Color = choice.colour;
    return true;
}

QString CommonDialog::ToNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void CommonDialog::ShowOpen() { show(Kind::Open); }

void CommonDialog::ShowSave() { show(Kind::Save); }

void CommonDialog::show(Kind kind)
{
    if (SessionEnd::Ended()) {
        FileName.clear();
        return;
    }
    const Request request{kind, DialogTitle, Filter, FileName};
    if (g_chooser) {
        FileName = g_chooser(request);
        return;
    }
    const QString filters = ToNameFilters(Filter);
    const QString start = FileName;
    // The Save As dialog asks before it replaces an existing file.
    FileName = kind == Kind::Open ? QFileDialog::getOpenFileName(m_owner, DialogTitle, start, filters)
                                  : QFileDialog::getSaveFileName(m_owner, DialogTitle, start, filters);
    // Closed because the session ended: nothing was chosen.
    if (SessionEnd::Ended())
        FileName.clear();
}
