#include "ui/CommonDialog.h"

#include "platform/SessionEnd.h"
#include "ui/FileDialogStart.h"
#include "ui/FontDialog.h"

#include <QDir>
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
    return FileDialogStart::NameFilters(filter);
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
    // The dialog starts in the shown document's folder, else where the last one ended.
    const QString start =
        FileDialogStart::StartPath(kind, m_documentPath ? m_documentPath() : QString(), m_lastFolder, QDir::homePath());
    // The Save As dialog asks before it replaces an existing file.
    FileName = kind == Kind::Open ? QFileDialog::getOpenFileName(m_owner, DialogTitle, start, filters)
                                  : QFileDialog::getSaveFileName(m_owner, DialogTitle, start, filters);
    // Closed because the session ended: nothing was chosen.
    if (SessionEnd::Ended())
        FileName.clear();
    if (!FileName.isEmpty())
        m_lastFolder = QFileInfo(FileName).absolutePath();
}
