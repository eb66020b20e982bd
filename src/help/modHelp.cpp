/*
 * Carries out the Help menu's commands: finding and opening the help document, opening the
 * product's web pages through Shell::Open, and showing the About and Credits dialogs modally. Both
 * prompts go through modMain::ShowMessage and open a page only when the answer is Yes.
 */
#include "help/modHelp.h"

#include "documents/DocumentFiles.h"
#include "help/frmAbout.h"
#include "help/frmDeclaration.h"
#include "help/WebLinks.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "settings/ShowMessage.h"
#include "ui/MenuTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Where `cmake --install` puts the help document, seen from the program's own folder.
#ifndef PYX_DATA_FROM_BIN
#define PYX_DATA_FROM_BIN "../share/pyx-dudor"
#endif

namespace modHelp {

QString HelpFilePath()
{
    // In the application folder or beside the program (a build folder), else where an installed
    // copy keeps it; when no place has it, the application folder's path is the one reported.
    const QString inApplicationFolder = AppPaths::InApplicationFolder(QStringLiteral("help.html"));
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The places are tried in this order and the first that exists wins; cleanPath folds the "../"
    // of the installed location into a plain path.
    for (const QString& path : {inApplicationFolder, programFolder + QStringLiteral("/help.html"),
                                programFolder + QStringLiteral("/" PYX_DATA_FROM_BIN "/help.html")})
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    // Contents then finds no file here and offers the homepage instead.
    return inApplicationFolder;
}

void HelpMenuOpening(const MenuTable::Menus& menus)
{
    // Looks the item up by its object name in the menu table.
    menus.item(QStringLiteral("mnuHomepage"))->setText(AppPaths::ApplicationTitle() + QStringLiteral(" Homepage"));
}

void Contents()
{
    const QString help = HelpFilePath();
    if (modMain::FileExists(help)) {
        Shell::Open(help);
        return;
    }
    const QString title = AppPaths::ApplicationTitle();
    // Any answer other than Yes leaves both the document and the web alone.
    if (modMain::ShowMessage(QStringLiteral("Help files not present\r\n\r\nWould you like to visit the homepage instead?"),
                             modMain::vbYesNo + modMain::vbInformation, title, QString(), 0, true) == modMain::vbYes)
        Shell::Open(WebLinks::SupportPage());
}

void Homepage() { Shell::Open(WebLinks::SupportPage()); }

void Feedback() { Shell::Open(WebLinks::ContactPage()); }

void CheckForNewVersion()
{
    const QString prompt = QStringLiteral("This feature will now take you to the ") + AppPaths::ApplicationTitle() +
                           QStringLiteral("\r\ndownload page, are you sure you want to continue?");
    if (modMain::ShowMessage(prompt, modMain::vbYesNo + modMain::vbQuestion,
                             QStringLiteral("Internet Connection Required"), QString(), 0, true) == modMain::vbYes)
        Shell::Open(WebLinks::SupportPage());
}

void ShowAbout(QWidget& owner)
{
    // A dialog on the stack: exec blocks until it closes, and the dialog is destroyed on return.
    frmAbout about(&owner);
    about.exec();
}

void ShowCredits(QWidget& owner)
{
    frmDeclaration credits(&owner);
    credits.exec();
}

} // namespace modHelp
