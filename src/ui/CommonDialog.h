#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QWidget;

// The common dialog cDialog: one object shared by the Open, Save As and font dialogs that keeps
// its FileName, DialogTitle, Filter and font values between uses, so the next dialog starts where
// the last ended.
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

    // What the font dialog shows and what the person chose in it.
    struct FontChoice
    {
        QString name;
        double size = 0;
        bool bold = false;
        bool italic = false;
        bool strikethru = false;
        bool underline = false;
        QColor colour;
        int flags = 0;
    };
    // Answers the font dialog for the person: receives the values it opens with, changes them to
    // the choice and returns true for OK, or returns false for Cancel.
    using FontChooser = std::function<bool(FontChoice&)>;
    // Replaces the real font dialog (tests script it); an empty function restores it.
    static void SetFontChooser(FontChooser chooser);

    explicit CommonDialog(QWidget* owner) : m_owner(owner) {}

    // Where the shown document's file is: the Open and Save As dialogs start in its folder.
    void SetDocumentPath(std::function<QString()> documentPath) { m_documentPath = std::move(documentPath); }

    QString FileName;
    QString DialogTitle;
    QString Filter;
    bool CancelError = false;
    // Options of the font dialog: 1 screen fonts, 2 printer fonts, 256 effects (strike-through,
    // underline and a text colour).
    int Flags = 0;
    // The font dialog's values, kept between uses: the dialog opens with the last choice.
    QString FontName;
    double FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    QColor Color = Qt::black;

    // Show the dialog; afterwards FileName holds the chosen path, or "" when cancelled.
    void ShowOpen();
    void ShowSave();
    // Shows the font dialog. True for OK, with the Font values and Color holding the choice;
    // false for Cancel, with them unchanged.
    bool ShowFont();

    // "Plain Text (*.txt)|*.txt|..." as the toolkit's filter list.
    static QString ToNameFilters(const QString& filter);

private:
    void show(Kind kind);
    QWidget* m_owner;
    std::function<QString()> m_documentPath;
    // The folder of the file chosen last, where the next dialog starts when no document has one.
    QString m_lastFolder;
};
