#include "app/AppPaths.h"
#include "app/SessionEnd.h"
#include "app/Startup.h"
#include "ui/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pyx Dudor"));
    QApplication::setApplicationVersion(QStringLiteral(PYX_VERSION));
    AppPaths::SetApplicationFolder(AppPaths::DefaultApplicationFolder());

    frmMain window;
    SessionEnd::Install(app, window);
    if (!modMain::StartUp(window, modMain::CommandLinePath(QApplication::arguments().mid(1))))
        return 0;
    window.show();
    return app.exec();
}
