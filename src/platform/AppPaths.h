#pragma once

#include <QDateTime>
#include <QString>

// Where the program keeps its own state: the application folder (the executable's folder, or the
// folder named by PYX_DUDOR_HOME), the document folder Res_ below it, and the files in them.
namespace AppPaths {

// The application title that heads the caption and titles the message boxes.
inline QString ApplicationTitle()
{
    return QStringLiteral("Pyx Dudor");
}

// Fixes the application folder; tests pass a temporary folder, main() the executable's folder.
void SetApplicationFolder(const QString& folder);

// The application folder, without a trailing separator (except for the root folder "/").
QString ApplicationFolder();

// Joins the application folder and a name without doubling the separator at a root folder.
QString InApplicationFolder(const QString& name);

// The document folder: application folder + "/Res_".
QString DocumentFolder();

// A path in the document folder.
QString InDocumentFolder(const QString& name);

// Untitled documents live in the document folder as "untitled_ddMMyy-hhmmss.pyxn": the path of
// one made at a moment, and whether a path names one (its lower-cased form holds "untitled_").
QString UntitledPath(const QDateTime& when);
bool IsUntitled(const QString& path);

// The executable's file name without its extension ("pyx-dudor").
QString ExecutableBaseName();

// The error log: executable name + "_errors.log" in the application folder.
QString ErrorLogPath();

// Makes the folder (and its missing parents) when it is missing, the folder itself readable by its
// owner only (0700). An existing folder of this user's that others may enter is tightened too when
// `tighten` says so. False when the folder is not there afterwards.
bool MakePrivateFolder(const QString& folder, bool tighten);

// The folder main() uses: PYX_DUDOR_HOME when set; else the executable's folder, except for an
// installed copy or one whose folder cannot be written, which use the per-user data folder.
QString DefaultApplicationFolder();

} // namespace AppPaths
