#include "ui/CommonDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
CommonDialog::Chooser g_chooser;
}

void CommonDialog::SetChooser(Chooser chooser) { g_chooser = std::move(chooser); }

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
}
