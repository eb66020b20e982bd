#pragma once

#include "RunningApp.h"

#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "search/frmFind.h"
#include "search/LabelButton.h"
#include "search/modFind.h"
#include "settings/modSettings.h"
#include "ui/CommonDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

// The running program with one document open and its Find and Replace dialog shown, and the
// moves the search tests make on them. Message boxes are answered OK and recorded.
class FindSession
{
public:
    ~FindSession() { CommonDialog::SetChooser({}); }

    // Starts the program on a document of the person's (outside the application's folders) and
    // opens the dialog the way F3 does.
    bool start(const QString& name, const QByteArray& bytes)
    {
        if (!app.start(document(name, bytes)))
            return false;
        modFind::ShowFindReplace(form(), form().document());
        return modFind::FindForm(form()) != nullptr;
    }

    // Makes the dialog the active window, where the keyboard's access keys work. (The platform
    // counts a dialog active while its owner is, so waiting for that proves nothing.)
    bool activate()
    {
        dialog().activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &dialog(); });
    }

    QString document(const QString& name, const QByteArray& bytes) const
    {
        return app.folder.write(QStringLiteral("docs/") + name, bytes);
    }

    // Opens another document through File > Open, answering the Open dialog with path.
    void open(const QString& path)
    {
        CommonDialog::SetChooser([path](const CommonDialog::Request&) { return path; });
        form().menuItem(QStringLiteral("mnuOpen"))->trigger();
        CommonDialog::SetChooser({});
    }

    frmMain& form() { return app.form(); }
    frmFind& dialog() { return *modFind::FindForm(app.form()); }
    EditorPane& editor() { return *app.form().rtfMain; }
    QByteArray text() { return editor().TextBytes(); }

    // Sets the dialog's inputs as the person would type and tick them.
    void inputs(const QString& search, const QString& replacement = QString(), bool matchCase = false,
                bool wholeWord = false)
    {
        dialog().Text1->setText(search);
        dialog().Text2->setText(replacement);
        dialog().Check1->setChecked(matchCase);
        dialog().Check2->setChecked(wholeWord);
    }

    // Clicks a label button with the mouse; a disabled one takes no click.
    void click(LabelButton* label) { QTest::mouseClick(label, Qt::LeftButton); }

    QString undoRecord() const { return app.setting(QStringLiteral("MRU"), QStringLiteral("RTS")); }
    void setUndoRecord(const QString& value)
    {
        modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"), QStringLiteral("RTS"),
                                 value);
    }

    const QList<modMain::MessageRequest>& messages() const { return app.messages.shown(); }

    RunningApp app;
};

// The six label buttons in the order DoColors numbers them.
inline QList<LabelButton*> labelButtons(frmFind& d)
{
    return {d.lblFind, d.lblFindNext, d.lblReplace, d.lblReplaceAll, d.lblUndo, d.lblCancel};
}

inline QString cannotUndoPrompt()
{
    return QStringList{
        QStringLiteral("Cannot undo, operation failed"),
        QString(),
        QStringLiteral("Error code: OXPA454"),
        QStringLiteral("Backup status: File missing"),
        QStringLiteral("Restore status: Failed"),
        QStringLiteral("Status: Failed"),
        QString(),
        QStringLiteral("Additional Information: Pyx Dudor attempts to backup your file prior to your "
                       "replacing strings."),
        QString(),
        QStringLiteral("Unfortunately, on this occasion, an unknown error has occured whilst "),
        QStringLiteral("attempting to do so."),
        QString(),
        QStringLiteral("Because of this error, Pyx Dudor is unable to undo the last operation")}
        .join(QStringLiteral("\r\n"));
}

// The one message shown since the last clear, compared with what it must be.
inline void verifyMessage(const FindSession& s, const QString& prompt, int style, const QString& title,
                          bool logged)
{
    QCOMPARE(s.messages().size(), 1);
    const modMain::MessageRequest& shown = s.messages().first();
    QCOMPARE(shown.prompt, prompt);
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.logged, logged);
}

inline void verifyCannotUndo(const FindSession& s)
{
    verifyMessage(s, cannotUndoPrompt(), 64, "Pyx Dudor", true);
}
