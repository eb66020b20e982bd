#pragma once

// The real pyx-dudor executable on a real X display: a private Xvfb server started by the test,
// the program started as a child process on it, and xdotool pressing keys and clicking the way a
// person does. Used by the end-to-end test programs of this folder.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace e2e {

// The program beside the test programs' folder: build/tests/.. is build/.
inline QString BuiltProgram()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../pyx-dudor"));
}

// Why the desktop tools cannot be used here, or empty when Xvfb and xdotool are both installed.
inline QString MissingDesktopTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing.isEmpty() ? QString()
                             : missing.join(QStringLiteral(", ")) + QStringLiteral(" not installed");
}

// Polls until done() holds or the time is up, letting events run in between; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(40);
    }
    return true;
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until a file holds exactly these bytes.
inline bool WaitForFile(const QString& path, const QByteArray& bytes, int timeoutMs = 10000)
{
    return WaitUntil([&] { return QFileInfo::exists(path) && ReadFile(path) == bytes; }, timeoutMs);
}

// A private X server for one test program. Xvfb picks a free display number itself and reports it
// once it accepts clients, so parallel test programs never share a display and nobody sleeps.
class XDisplay
{
public:
    ~XDisplay() { stop(); }

    // Starts the server; returns empty on success, else what went wrong.
    QString start(int width = 1280, int height = 1024)
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height)});
        if (!m_server.waitForStarted(10000))
            return QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        QDeadlineTimer deadline(20000);
        QByteArray reported;
        while (!reported.contains('\n')) {
            if (deadline.hasExpired() || m_server.state() != QProcess::Running)
                return QStringLiteral("Xvfb reported no display: ") +
                       QString::fromLocal8Bit(m_server.readAllStandardError());
            m_server.waitForReadyRead(200);
            reported += m_server.readAllStandardOutput();
        }
        m_name = QLatin1Char(':') + QString::fromLatin1(reported.trimmed());
        return QString();
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

    QString name() const { return m_name; }

    // Runs xdotool on this display; returns its standard output, trimmed.
    QString xdo(const QStringList& arguments, bool* ok = nullptr) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        const bool finished = tool.waitForStarted(5000) && tool.waitForFinished(10000);
        if (ok)
            *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

private:
    QProcess m_server;
    QString m_name;
};

// The real program as a person meets it: its own process on the test's display, its own
// application folder, its windows found by the process id and driven with real input events.
class DesktopProgram
{
public:
    DesktopProgram(const XDisplay& display, const QString& home, const QString& program = BuiltProgram())
        : m_display(display), m_home(home), m_program(program)
    {
    }

    ~DesktopProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the program with these arguments; extra variables are added to its environment
    // (an empty value removes the variable).
    bool start(const QStringList& arguments = {}, const QMap<QString, QString>& extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child runs on the X display, never offscreen, and meets no desktop of the person who
        // runs the tests: no session manager, platform theme or desktop-specific dialogs.
        for (const char* name : {"QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE",
                                 "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DISPLAY"), m_display.name());
        if (!m_home.isEmpty())
            environment.insert(QStringLiteral("PYX_DUDOR_HOME"), m_home);
        // Qt's own files (file dialog history and the like) stay out of the real home folder.
        const QString xdg = m_scratch.path();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), xdg + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdg + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg);
        // In a sanitizer build, LeakSanitizer would fail the program at exit for what the D-Bus
        // library that Qt's X11 support loads keeps to the end; only that is let through.
        const QString suppressions = xdg + QStringLiteral("/leaks.supp");
        QFile file(suppressions);
        if (file.open(QIODevice::WriteOnly))
            file.write("leak:libdbus-1.so\n");
        file.close();
        const QString lsan = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           (lsan.isEmpty() ? QString() : lsan + QLatin1Char(':')) +
                               QStringLiteral("suppressions=") + suppressions);
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            if (it.value().isEmpty())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_workingDirectory.isEmpty() ? xdg : m_workingDirectory);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(m_program, arguments);
        return m_process.waitForStarted(10000);
    }

    // The folder the program starts in (its own scratch folder unless set), where names given
    // on its command line are found.
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }

    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Everything the program printed, for the report of a failed test.
    QByteArray output() { return m_output += m_process.readAll(); }

    // The program's visible windows that have a name: window id -> name.
    QMap<QString, QString> windows() const
    {
        QMap<QString, QString> found;
        if (!m_process.processId())
            return found;
        const QString ids = m_display.xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(m_process.processId()),
                                           QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            found.insert(id, caption(id));
        return found;
    }

    // Waits for a visible window of the program whose whole name matches, other than the windows in
    // except; returns its id, or empty when none came.
    QString waitForWindow(const QString& namePattern, const QStringList& except = {},
                          int timeoutMs = 15000) const
    {
        const QRegularExpression name(QRegularExpression::anchoredPattern(namePattern));
        QString id;
        WaitUntil(
            [&] {
                const QMap<QString, QString> shown = windows();
                for (auto it = shown.begin(); it != shown.end(); ++it)
                    if (!except.contains(it.key()) && name.match(it.value()).hasMatch()) {
                        id = it.key();
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return id;
    }

    // Waits until the window is gone from the screen (closed or hidden).
    bool waitForWindowGone(const QString& id, int timeoutMs = 10000) const
    {
        return WaitUntil([&] { return !windows().contains(id); }, timeoutMs);
    }

    QString caption(const QString& id) const { return m_display.xdo({QStringLiteral("getwindowname"), id}); }

    // Waits until the window's name is exactly this text.
    bool waitForCaption(const QString& id, const QString& text, int timeoutMs = 10000) const
    {
        return WaitUntil([&] { return caption(id) == text; }, timeoutMs);
    }

    // Waits until the window's whole name matches the pattern.
    bool waitForCaptionMatching(const QString& id, const QString& pattern, int timeoutMs = 10000) const
    {
        const QRegularExpression name(QRegularExpression::anchoredPattern(pattern));
        return WaitUntil([&] { return name.match(caption(id)).hasMatch(); }, timeoutMs);
    }

    // Gives the window the keyboard, as a click on it would.
    void focus(const QString& id) const
    {
        m_display.xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    }

    // Presses keys (xdotool names, "ctrl+s", "Return") in the window; several, one after the
    // other, when separated by blanks ("Tab Tab space"). Keys that open menus need a longer delay
    // between them ("alt+t Down Right", 150 ms) for each menu to appear.
    void key(const QString& id, const QString& keys, int delayMs = 40) const
    {
        focus(id);
        m_display.xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)} +
                      keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }

    // Types text into the window, one key press per character.
    void type(const QString& id, const QString& text) const
    {
        focus(id);
        m_display.xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

    // Clicks the left button at a point of the window (pixels from its top left corner).
    void click(const QString& id, int x, int y) const
    {
        m_display.xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x),
                       QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    // The window's place on the screen and its size: x, y, width, height.
    QRect geometry(const QString& id) const
    {
        const QString text =
            m_display.xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        QMap<QString, int> values;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                values.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }

    // Ends the program the way the system does at logout: SIGTERM.
    void terminate() { m_process.terminate(); }

    // Waits for the process to end; true when it ended normally with exit code 0.
    bool waitForCleanExit(int timeoutMs = 15000)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
            return false;
        output();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    const XDisplay& m_display;
    QString m_home;
    QString m_program;
    QTemporaryDir m_scratch;
    QString m_workingDirectory;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace e2e
