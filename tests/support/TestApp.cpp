/*
 * Gives each test its own application folder and answers its message boxes. Constructing a
 * TempAppFolder makes its temporary folder the program's application folder. ScriptedMessages
 * installs a responder that records every request and returns the next queued answer. Its
 * destructor installs an empty responder, so the captured this is not used after the object is
 * gone.
 */
#include "TestApp.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempAppFolder::TempAppFolder() { AppPaths::SetApplicationFolder(m_dir.path()); }

QString TempAppFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A file that cannot be opened is skipped without notice, and its path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray TempAppFolder::read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ScriptedMessages::ScriptedMessages()
{
    modMain::SetMessageResponder([this](const modMain::MessageRequest& request) -> short {
        m_shown.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // The low four bits of the style give the button set.
        const int buttons = request.style & 0x0F;
        return buttons == modMain::vbYesNo || buttons == modMain::vbYesNoCancel ? modMain::vbNo : modMain::vbOK;
    });
}

ScriptedMessages::~ScriptedMessages() { modMain::SetMessageResponder({}); }

QStringList ScriptedMessages::prompts() const
{
    QStringList list;
    for (const auto& r : m_shown)
        list << r.prompt;
    return list;
}
