#pragma once

#include <QString>
#include <functional>

class QWidget;

// The common dialog cDialog: one object shared by the Open and Save As dialogs that keeps its
// FileName, DialogTitle and Filter between uses, so the next dialog starts where the last ended.
class CommonDialog
{
public:
    enum class Kind { Open, Save };

    // What a dialog is asked to show; what a chooser receives.
    struct Request
    {
        Kind kind;
        QString title;
        QString filter; // "Description|patterns|Description|patterns"
        QString fileName;
    };
    // Answers a dialog for the person: the chosen path, or "" for Cancel.
    using Chooser = std::function<QString(const Request&)>;
    // Replaces the real dialogs (tests script them); an empty function restores them.
    static void SetChooser(Chooser chooser);

    explicit CommonDialog(QWidget* owner) : m_owner(owner) {}

    QString FileName;
    QString DialogTitle;
    QString Filter;
    bool CancelError = false;

    // Show the dialog; afterwards FileName holds the chosen path, or "" when cancelled.
    void ShowOpen();
    void ShowSave();

    // "Plain Text (*.txt)|*.txt|..." as the toolkit's filter list.
    static QString ToNameFilters(const QString& filter);

private:
    void show(Kind kind);
    QWidget* m_owner;
};
