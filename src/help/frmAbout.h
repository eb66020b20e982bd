#pragma once

#include <QDialog>

class ClickLabel;
class QLabel;

// The About dialog: title, version, author and homepage, a copyright line that opens the maker's
// home page, and a Close label; both labels light up under the mouse.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* owner);

    // "major.minor Build revision" of a version text such as "1.01.0008" (gives "1.1 Build 8").
    static QString VersionText(const QString& version);

    QLabel* lblTitle;
    QLabel* lblVer;
    QLabel* lblAuth;
    QLabel* lblHome;
    ClickLabel* lblCopyright;
    ClickLabel* lblClose;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void resetHover();
};
