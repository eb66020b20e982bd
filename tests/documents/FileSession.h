#pragma once

#include "documents/FileTree.h"
#include "RunningApp.h"

#include "documents/JournalFile.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "ui/CommonDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

// Answers the Open and Save As dialogs for the person and records what each dialog asked. The
// real dialogs come back when it goes, so no test leaves its answers to the next one.
class ScriptedDialogs
{
public:
    ScriptedDialogs()
    {
        CommonDialog::SetChooser([this](const CommonDialog::Request& request) {
            requests.append(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~ScriptedDialogs() { CommonDialog::SetChooser({}); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next dialog returns path; "" stands for Cancel.
    void choose(const QString& path) { answers.append(path); }

    QStringList answers;
    QList<CommonDialog::Request> requests;
};

// The running program with its message boxes and file dialogs scripted, and the few moves the
// file-command tests make on it.
class FileSession
{
public:
    RunningApp app;
    ScriptedDialogs dialogs;

    frmMain& form() { return app.form(); }
    void trigger(const char* item) { app.form().menuItem(QLatin1String(item))->trigger(); }
    void open(const QString& path)
    {
        dialogs.choose(path);
        trigger("mnuOpen");
    }
    void answer(short button) { app.messages.answer(button); }
    // A document of the person's, outside the application's own folders.
    QString document(const QString& name, const QByteArray& bytes) const
    {
        return app.folder.write(QStringLiteral("docs/") + name, bytes);
    }
    // Types text at the caret, key by key, as the person would.
    void type(const QString& text) { QTest::keyClicks(app.form().rtfMain->editorWidget(), text); }
    void typeAtEnd(const QString& text)
    {
        app.form().rtfMain->SetSelStart(app.form().rtfMain->TextLength());
        type(text);
    }
    QByteArray text() { return app.form().rtfMain->TextBytes(); }

    // The keys of the document nodes, in tree order, and the key of the selected node.
    QStringList nodeKeys()
    {
        QStringList keys;
        const QTreeWidgetItem* root = app.form().tvFiles->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            keys << root->child(i)->data(0, modMain::TreeKeyRole).toString();
        return keys;
    }
    QString selectedKey()
    {
        const QTreeWidgetItem* node = app.form().tvFiles->currentItem();
        return node ? node->data(0, modMain::TreeKeyRole).toString() : QString();
    }
    QStringList recentFiles() const
    {
        QStringList keys;
        for (int i = 1; i <= 4; ++i)
            keys << app.setting(QStringLiteral("RecentFile"), QStringLiteral("RecentFile%1").arg(i));
        return keys;
    }
    static QString log() { return QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath())); }
    // The files in the document folder, but for the journal of unsaved edits.
    static QStringList documentFolder()
    {
        QStringList names = QDir(AppPaths::DocumentFolder()).entryList(QDir::Files);
        names.removeIf([](const QString& name) { return name.endsWith(QLatin1String(JournalFile::kSuffix)); });
        return names;
    }
};
