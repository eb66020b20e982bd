#pragma once

#include <QDateTime>
#include <QString>

// Document files: the two path functions every document command uses, the names of untitled
// documents and backup copies in the document folder, the backup copy itself and the file-system
// tests that go with them.
namespace modMain {

// The file name of a path: the piece after the last separator ("/"; on Windows "\" or "/").
// A path ending in a separator, and the empty path, give "".
QString GetFileName(const QString& path);

// The extension of a file name: the piece after the last ".". A name without "." is its own
// extension; the empty name gives "".
QString GetExtension(const QString& fileName);

// A fresh untitled path in the document folder, stamped with the current local time
// ("untitled_ddMMyy-hhmmss.pyxn"). Two paths made within the same second are equal.
QString NewUntitledPath();

// The untitled path that would be made at the given moment.
QString NewUntitledPath(const QDateTime& when);

// Makes the empty file of a new untitled document, readable by its owner only, unless it exists.
void CreateUntitledFile(const QString& path);

// True when the path names an untitled document: its lower-cased form contains "untitled_".
bool IsUntitledPath(const QString& path);

// True when the text is empty once leading and trailing blanks are removed.
bool IsBlank(const QString& text);

// True when the path names an existing ordinary file (not a folder, hidden or system file).
// "*" and "?" in the file name match any such file in its folder. A blank path is false
// without touching the disk.
bool FileExists(const QString& path);

// True when the folder exists and can be listed; every failure gives false.
bool FolderExists(const QString& folder);

// Where the backup copy of a document goes: document folder + "/" + its file name + ".pyxn".
// Documents with the same file name in different folders share one backup copy.
QString BackupPathFor(const QString& documentPath);

// Where a document goes just before it is rewritten in place: document folder + "/" + its file
// name + ".saving" + a number that no file there has yet, so that a copy kept by a failed save is
// never written over by the next one.
QString SavingCopyPathFor(const QString& documentPath);

// Records the document as "LOF" in the settings section "MRU", copies it byte for byte over its
// backup copy and lets waiting events run once. On success sets *backupPath to the copy and returns
// true; when the document cannot be read or the copy cannot be written returns false and leaves
// *backupPath as it was (the settings key is written either way).
bool BackupDocument(const QString& path, QString* backupPath);

// True when the document and its backup copy differ in content, or when either is missing or
// cannot be read; false when they hold the same bytes.
bool BackupDiffers(const QString& path);

} // namespace modMain
