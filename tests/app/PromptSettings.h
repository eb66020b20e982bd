#pragma once

#include "ui/frmMain.h"

#include <QByteArray>
#include <QMenu>

// A settings file with the exit-prompt keys: a null value leaves the key out.
inline QByteArray promptSettings(const QByteArray& onExit, const QByteArray& oic)
{
    QByteArray ini = "[Prompt]\r\n";
    if (!onExit.isNull())
        ini += "On_Exit=" + onExit + "\r\n";
    if (!oic.isNull())
        ini += "OIC=" + oic + "\r\n";
    return ini;
}

// What the window does as the Tools menu opens.
inline void openToolsMenu(frmMain& form) { Q_EMIT form.menu(QStringLiteral("mnuTools"))->aboutToShow(); }
