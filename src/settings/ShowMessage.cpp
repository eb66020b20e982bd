#include "settings/ShowMessage.h"

#include "platform/AppPaths.h"
#include "platform/SessionEnd.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMessageBox>

namespace {
modMain::MessageResponder g_responder;

constexpr int kPrintZone = 14;

void appendToLog(const QString& prompt)
{
    const QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QFile log(AppPaths::ErrorLogPath());
    // A log that cannot be written must not stop the message from being shown.
    if (log.open(QIODevice::Append))
        log.write(modMain::FormatLogLine(stamp, prompt));
}

short showBox(const modMain::MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(request.prompt);
    switch (request.style & 0x70) {
    case modMain::vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case modMain::vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case modMain::vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case modMain::vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (request.style & 0x0F) {
    case modMain::vbYesNoCancel:
        // Cancel is the escape button: Esc and the close button leave everything as it was.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case modMain::vbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    const int pressed = box.exec();
    // The session ended while the box was open and closed it: nothing was answered.
    if (SessionEnd::Ended())
        return modMain::vbCancel;
    switch (pressed) {
    case QMessageBox::Yes:
        return modMain::vbYes;
    case QMessageBox::No:
        return modMain::vbNo;
    case QMessageBox::Cancel:
        return modMain::vbCancel;
    default:
        return (request.style & 0x0F) == modMain::vbOKOnly ? modMain::vbOK : modMain::vbCancel;
    }
}
} // namespace

namespace modMain {

QByteArray FormatLogLine(const QString& dateTime, const QString& prompt)
{
    QString line = dateTime;
    // Pad to the start of the next print zone, as a PRINT with a comma does.
    const int zoneStart = (line.size() / kPrintZone + 1) * kPrintZone;
    line += QString(zoneStart - line.size(), QLatin1Char(' '));
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\t"));
    line += text;
    line += QLatin1String("\r\n");
    return line.toUtf8();
}

short ShowMessage(const QString& prompt, int style, const QString& title, const QString& helpFile, int helpContext,
                  bool logIt)
{
    Q_UNUSED(helpFile);
    Q_UNUSED(helpContext);
    // The critical icon always logs; the exclamation icon (48) shares its bit but does not.
    if ((style & 0x70) == vbCritical)
        logIt = true;
    if (logIt)
        appendToLog(prompt);

    MessageRequest request{prompt, style, title, logIt};
    if (SessionEnd::Ended())
        return vbCancel;
    if (g_responder)
        return g_responder(request);
    return showBox(request);
}

void LogMessage(const QString& prompt) { appendToLog(prompt); }

void SetMessageResponder(MessageResponder responder) { g_responder = std::move(responder); }

} // namespace modMain
