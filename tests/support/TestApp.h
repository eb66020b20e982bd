#pragma once

#include "documents/TextEncoding.h"
#include "settings/ShowMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary application folder for one test, set as the program's application folder.
class TempAppFolder
{
public:
    TempAppFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to a file in the folder (creating sub-folders) and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    static QByteArray read(const QString& path);

private:
    QTemporaryDir m_dir;
};

// Answers message boxes for the person: each box takes the next scripted answer (when none is left,
// No to a question and OK to anything else) and is recorded.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(short button) { m_answers.append(button); }
    const QList<modMain::MessageRequest>& shown() const { return m_shown; }
    QStringList prompts() const;
    void clear() { m_shown.clear(); }

private:
    QList<short> m_answers;
    QList<modMain::MessageRequest> m_shown;
};

// The editor's text for a file's bytes: UTF-8 as read, anything else decoded from the encoding the
// program finds for it (Windows-1252 for bytes that are not UTF-8).
inline QByteArray ShownText(const QByteArray& fileBytes)
{
    QByteArray text;
    return TextEncoding::Decode(fileBytes, TextEncoding::Detect(fileBytes), &text) ? text : fileBytes;
}
