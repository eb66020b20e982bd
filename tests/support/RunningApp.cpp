/*
 * Drives the real main window for a test. start() clears the session-ended flag, builds a frmMain
 * and runs the program's start-up on it, and only shows and waits for the window when start-up
 * goes on; setting() reads stored settings, passing "<absent>" as the default.
 */
#include "RunningApp.h"

#include "app/Startup.h"
#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"
#include "settings/modSettings.h"

#include <QTest>

RunningApp::~RunningApp()
{
    // The window is hidden before it is freed, and only if start() ever made one.
    if (m_form) {
        m_form->hide();
        m_form.reset();
    }
}

bool RunningApp::start(const QString& path)
{
    // Each start is a new session of the program.
    SessionEnd::SetEnded(false);
    m_form = std::make_unique<frmMain>();
    const bool goesOn = modMain::StartUp(*m_form, path);
    if (goesOn) {
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qWarning("main window was not exposed");
    }
    return goesOn;
}

QString RunningApp::setting(const QString& section, const QString& key) const
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), section, key, QStringLiteral("<absent>"));
}
