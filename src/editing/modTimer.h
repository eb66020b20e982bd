#pragma once

#include <QObject>
#include <QString>

class Document;
class QTimer;
class QWidget;

namespace MenuTable {
struct Menus;
}

// Auto-save: the minute clock tmrAuto counts towards the interval (Settings/AutoSaveMins) and
// writes the editor's text to the current document's file when it is reached.
namespace modTimer {

// The interval in minutes from its stored text: a whole number of at least 1, anything else 5.
int IntervalMinutes(const QString& stored);

// The minutes counted towards the next auto-save of the shown document, and the saving itself.
class AutoSave : public QObject
{
public:
    // Saves the document, showing the saving caption on the window meanwhile.
    AutoSave(Document& document, QWidget& window);

    // One minute tick: counts, and saves when the count reaches the interval (first after N
    // minutes, then every N + 1). A failed save is logged, and shown once until a save succeeds
    // again.
    void Tick();

private:
    void reportFailedSave(const QString& target, const QString& reason);

    Document& m_document;
    QWidget& m_window;
    int m_count = 1;
    bool m_failureReported = false;
};

// Tools > Autosave > Enabled: switches the timer, the check mark, the Interval item and the setting.
void ToggleAutoSave(QTimer& timer, const MenuTable::Menus& menus, bool on);

// Tools > Autosave > Interval: the interval dialog.
void ShowIntervalDialog(QWidget& owner);

} // namespace modTimer
