#pragma once

#include <QString>
#include <functional>

// Every message box of the program goes through ShowMessage, which logs first when asked to (or
// when the style carries the critical icon) and then shows the box.
namespace modMain {

// Message-box styles: a button set plus an icon, as the codes the program uses.
enum MessageStyle : int {
    vbOKOnly = 0,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

// Button codes returned by ShowMessage.
enum MessageResult : short { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Shows a message box and returns the code of the pressed button. Logs the prompt to the error
// log first when logIt is true or the style includes the critical icon. A box with Cancel takes
// Esc and the window's close button as Cancel. Once the session has ended (SessionEnd::Ended),
// no box is shown any more and one still open is closed: both give vbCancel, whatever the buttons,
// so that the command that asked abandons its work.
short ShowMessage(const QString& prompt, int style, const QString& title, const QString& helpFile = QString(),
                  int helpContext = 0, bool logIt = false);

// Appends a message to the error log without showing it (for a failure already reported once).
void LogMessage(const QString& prompt);

// One message as the program asked for it; what a responder receives.
struct MessageRequest
{
    QString prompt;
    int style = 0;
    QString title;
    bool logged = false;
};

// Replaces the message box with a function that answers for the person (tests script it).
// Pass an empty function to go back to real message boxes.
using MessageResponder = std::function<short(const MessageRequest&)>;
void SetMessageResponder(MessageResponder responder);

// The log line for a message: date and time, blanks to the next 14-column print zone, the prompt
// with every CR LF turned into a TAB, then CR LF.
QByteArray FormatLogLine(const QString& dateTime, const QString& prompt);

} // namespace modMain
