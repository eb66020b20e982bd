#pragma once

#include "DesktopSession.h"
#include "TestApp.h"

#include <QTest>

#include <memory>

namespace e2e {

// What every end-to-end test program holds: its private X display, an application folder per test
// function, and the program started in it. A test class derives from QObject and from this, and
// calls the three steps from initTestCase (PYX_START_DESKTOP), init and cleanup.
class DesktopTestBed
{
protected:
    // A fresh application folder for the next test function.
    void beginTest() { m_home = std::make_unique<TempAppFolder>(); }

    // Ends the program of the test function that ran, showing what it printed when the test failed.
    void endTest()
    {
        if (m_program && QTest::currentTestFailed())
            qWarning("program output:\n%s", m_program->output().constData());
        m_program.reset();
        m_home.reset();
    }

    // Starts the program in the test's application folder; the previous one must have ended.
    DesktopProgram& launch(const QStringList& arguments = {})
    {
        m_program.reset();
        m_program = std::make_unique<DesktopProgram>(m_display, m_home->path());
        if (!m_program->start(arguments))
            qWarning("%s did not start", qPrintable(BuiltProgram()));
        return *m_program;
    }

    XDisplay m_display;
    std::unique_ptr<TempAppFolder> m_home;
    std::unique_ptr<DesktopProgram> m_program;
};

} // namespace e2e

// In initTestCase: skips the program where the desktop tools are missing, else starts the display.
#define PYX_START_DESKTOP()                                                                        \
    do {                                                                                           \
        const QString missingTools = e2e::MissingDesktopTools();                                   \
        if (!missingTools.isEmpty())                                                               \
            QSKIP(qPrintable(missingTools));                                                       \
        QVERIFY2(QFileInfo(e2e::BuiltProgram()).isExecutable(),                                    \
                 qPrintable(e2e::BuiltProgram() + " is not built"));                               \
        const QString displayError = m_display.start();                                            \
        QVERIFY2(displayError.isEmpty(), qPrintable(displayError));                                \
    } while (false)
