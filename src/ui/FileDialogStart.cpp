#include "ui/FileDialogStart.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The patterns of a filter as a description would list them: "*.txt *.pyxn". "*.*" means every
// file, as it does elsewhere; the toolkit would match it only to names with a dot, so it is "*".
QStringList patternsOf(const QString& patterns)
{
    QStringList list = patterns.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    for (QString& pattern : list)
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    return list;
}

// The patterns a description lists in brackets at its end ("Text (*.txt, *.text)"), or none.
QStringList listedPatterns(const QString& description, int* bracket)
{
    const QString trimmed = description.trimmed();
    *bracket = int(trimmed.lastIndexOf(QLatin1Char('(')));
    if (!trimmed.endsWith(QLatin1Char(')')) || *bracket < 0)
        return {};
    return patternsOf(trimmed.mid(*bracket + 1, trimmed.size() - *bracket - 2));
}

bool samePatterns(QStringList a, QStringList b)
{
    for (QStringList* list : {&a, &b}) {
        for (QString& pattern : *list)
            pattern = pattern.toLower();
        list->sort();
    }
    return !a.isEmpty() && a == b;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

namespace FileDialogStart {

QString NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QStringList patterns = patternsOf(parts.at(i + 1));
        // The toolkit takes the patterns from the brackets at the end of an entry, separated by
        // blanks. A description that lists its patterns already keeps that one list, written so;
        // any other gets the list added.
        int bracket = -1;
        if (samePatterns(listedPatterns(description, &bracket), patterns))
            description = description.left(bracket).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString StartPath(CommonDialog::Kind kind, const QString& currentFile, const QString& lastFolder,
                  const QString& homeFolder)
{
    const bool titled = !currentFile.isEmpty() && !AppPaths::IsUntitled(currentFile);
    const QString documentFolder = titled ? QFileInfo(currentFile).absolutePath() : QString();
    QString folder = homeFolder;
    if (isFolder(documentFolder))
        folder = documentFolder;
    else if (isFolder(lastFolder))
        folder = lastFolder;
    if (kind == CommonDialog::Kind::Save && titled)
        return QDir(folder).filePath(QFileInfo(currentFile).fileName());
    return folder;
}

} // namespace FileDialogStart
