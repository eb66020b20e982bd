#pragma once

#include "documents/Document.h"
#include "TestApp.h"
#include "ui/frmMain.h"

#include <memory>

// The real program in a temporary application folder: the main window, started the way main()
// starts it, with message boxes answered by the test.
class RunningApp
{
public:
    RunningApp() = default;
    ~RunningApp();

    // Runs start-up with a command-line path (empty: none) and shows the window when it goes on.
    bool start(const QString& path = QString());
    frmMain& form() { return *m_form; }
    // Writes a settings file before start().
    void settingsFile(const QByteArray& ini) { folder.write(QStringLiteral("Pyx_Dudor.ini"), ini); }
    QString setting(const QString& section, const QString& key) const;

    TempAppFolder folder;
    ScriptedMessages messages;

private:
    std::unique_ptr<frmMain> m_form;
};
