#pragma once

#include "documents/FileTree.h"
#include "RunningApp.h"

#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "ui/CommonDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTest>
#include <QTreeWidget>

// The running program, its tree shown, with two documents of the person's, a.txt (start-up) and
// b.txt (opened), and the moves the tree tests make on it.
struct TwoDocuments
{
    RunningApp app;
    QStringList chosen;
    QString a, b;

    explicit TwoDocuments(const QString& folderOfA = QStringLiteral("docs"))
    {
        CommonDialog::SetChooser([this](const CommonDialog::Request&) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        });
        app.settingsFile("[Settings]\r\nShowTree=1\r\n");
        a = app.folder.write(folderOfA + QStringLiteral("/a.txt"), "alpha\n");
        b = app.folder.write(QStringLiteral("docs/b.txt"), "bravo\n");
    }
    ~TwoDocuments() { CommonDialog::SetChooser({}); }

    // Starts with a.txt, opens b.txt, then makes a.txt current again when asked to.
    bool startWithBoth(bool endOnA = false)
    {
        if (!app.start(a))
            return false;
        chosen << b;
        form().menuItem(QStringLiteral("mnuOpen"))->trigger();
        if (endOnA)
            click(a);
        app.messages.clear();
        return form().document().Path() == (endOnA ? a : b);
    }
    frmMain& form() { return app.form(); }
    // A click with the mouse on a node's row, as the person makes it.
    void click(const QString& key)
    {
        QTreeWidget* tree = form().tvFiles;
        QTreeWidgetItem* node = modMain::TreeNode(*form().tvFiles, key);
        QVERIFY(node);
        QVERIFY(tree->isVisible());
        tree->scrollToItem(node);
        const QRect row = tree->visualItemRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
    }
    void type(const QString& text) { QTest::keyClicks(form().rtfMain->editorWidget(), text); }
    QByteArray text() { return form().rtfMain->TextBytes(); }
    QString selectedKey() { return form().tvFiles->currentItem()->data(0, modMain::TreeKeyRole).toString(); }
};

inline QString logText()
{
    return QString::fromUtf8(TempAppFolder::read(AppPaths::ErrorLogPath()));
}
