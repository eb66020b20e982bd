/*
 * Applies Layout's arithmetic to frmMain's widgets and keeps the Settings switches in step with
 * them. LayoutWindow reads ShowTree and ShowLines, computes, then places the widgets. A resize
 * that is too small defers its notice to a zero-delay timer and then restores the last good size.
 * The splitter drag runs down, move, up, with SplitterDragging set in between and picSplitter
 * shown as the moving bar. The toggles flip a stored switch and lay the window out again.
 */
#include "ui/LayoutWindow.h"

#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"
#include "ui/Layout.h"
#include "ui/SplitterGrip.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace {
QString setting(const char* key, const char* defaultValue)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QString::fromLatin1(key),
                                   QString::fromLatin1(defaultValue));
}

void store(const char* key, const char* value)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"), QString::fromLatin1(key),
                             QString::fromLatin1(value));
}

// Width and height are clamped to 0 before conversion, since the editor's width is the window
// width minus its left and can come out negative.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(std::max(0.0, width)),
                        Twips::ToPixels(std::max(0.0, height)));
}

void relayout(frmMain& form)
{
    // Compute raises a split of 0 to the tree's 2500-twip minimum when the tree is shown, so each
    // toggle starts the tree at that width.
    double split = 0;
    modMain::LayoutWindow(form, split);
}
} // namespace

namespace modMain {

bool IsWindowTooSmall(const frmMain& form)
{
    // Same test as Compute's tooSmall, so it tells beforehand whether LayoutWindow would refuse.
    return form.ScaleWidth() < Layout::kMinWindowSize || form.ScaleHeight() < Layout::kMinWindowSize;
}

void LayoutWindow(frmMain& form, double& splitPosition)
{
    Layout::Input in;
    in.showTree = setting("ShowTree", "0");
    in.showLines = setting("ShowLines", "0");
    in.scaleWidth = form.ScaleWidth();
    in.scaleHeight = form.ScaleHeight();
    in.outerHeight = form.HeightTwips();
    in.split = splitPosition;
    const Layout::Result r = Layout::Compute(in);
    // The adjusted split is written back even when the window is too small, so the caller always
    // sees the minimum applied.
    splitPosition = r.split;
    if (r.tooSmall) {
        ShowMessage(QStringLiteral("Cannot resize any further"), vbExclamation, AppPaths::ApplicationTitle());
        return;
    }
    form.tvFiles->setVisible(r.treeVisible);
    form.imgSplitter->setVisible(r.treeVisible);
    place(form.tvFiles, 0, 0, r.treeWidth, r.treeHeight);
    form.picLines->setVisible(r.gutterVisible);
    if (r.gutterVisible) {
        place(form.picLines, r.gutterLeft, 0, Layout::kGutterWidth, r.gutterHeight);
        // The check mark is only set here, when the gutter shows; clearing it is left to
        // ToggleLineNumbers.
        form.menuItem(QStringLiteral("mnuLNumber"))->setChecked(true);
    }
    place(form.rtfMain, r.editorLeft, 0, r.editorWidth, r.editorHeight);
    form.rtfMain->SetTextIndent(Layout::kEditorIndent);
    place(form.imgSplitter, r.gripLeft, 0, Layout::kGripWidth, r.gripHeight);
    form.imgSplitter->raise();
    form.picSplitter->resize(form.picSplitter->width(), Twips::ToPixels(r.gripHeight));
}

void LayoutAfterResize(frmMain& form)
{
    if (!IsWindowTooSmall(form)) {
        double split = 0;
        LayoutWindow(form, split);
        // LaidOutSize records the last size that laid out, which the deferred notice restores.
        form.LaidOutSize = form.size();
        return;
    }
    // The notice is a modal box: run from inside the resize handling, its event loop would let the
    // window be laid out and painted half-way through a resize. It waits until the resize is over,
    // and one notice covers a whole drag.
    if (form.TooSmallNoticeDue)
        return;
    form.TooSmallNoticeDue = true;
    // QPointer lets the callback see whether the window was destroyed while the modal message was
    // running.
    QTimer::singleShot(0, &form, [window = QPointer<frmMain>(&form)] {
        if (IsWindowTooSmall(*window) && !window->sessionEnded()) {
            ShowMessage(QStringLiteral("Cannot resize any further"), vbExclamation, AppPaths::ApplicationTitle());
            if (!window)
                return;
            // The size is tested again after the message, since the window may have been enlarged
            // meanwhile; an invalid LaidOutSize means no layout has succeeded yet, so nothing is
            // restored.
            if (IsWindowTooSmall(*window) && window->LaidOutSize.isValid())
                window->resize(window->LaidOutSize);
        }
        // Clearing the flag lets a later too-small resize queue a new notice.
        window->TooSmallNoticeDue = false;
    });
}

void SplitterMouseDown(frmMain& form)
{
    const QRect grip = form.imgSplitter->geometry();
    // Half the grab area's width, rounded down, and 20 twips shorter than it.
    const int width = grip.width() / 2;
    // A grab area 10 pixels wide gives a bar 5 pixels wide.
    form.picSplitter->setGeometry(grip.left(), grip.top(), width, grip.height() - Twips::ToPixels(20));
    form.picSplitter->show();
    form.picSplitter->raise();
    form.SplitterDragging = true;
}

void SplitterMouseMove(frmMain& form, int x)
{
    if (!form.SplitterDragging)
        return;
    // x is relative to the grab area, so the grab area's left is added before converting to twips.
    const double p = Twips::FromPixels(form.imgSplitter->x() + x);
    const double left = Layout::ClampSplitter(p, form.WidthTwips());
    form.picSplitter->move(Twips::ToPixels(left), form.picSplitter->y());
}

void SplitterMouseUp(frmMain& form)
{
    // The bar's left edge becomes the new tree width, which LayoutWindow may still raise to 2500.
    double split = Twips::FromPixels(form.picSplitter->x());
    LayoutWindow(form, split);
    form.picSplitter->hide();
    form.SplitterDragging = false;
}

void ToggleFileTree(frmMain& form)
{
    // Any nonzero leading number counts as shown, so a stored "2" toggles to "0"; the new state is
    // always stored as "0" or "1".
    const bool shown = Layout::SettingNumber(setting("ShowTree", "0")) != 0;
    form.tvFiles->setVisible(!shown);
    form.imgSplitter->setVisible(!shown);
    form.menuItem(QStringLiteral("mnuFTree"))->setChecked(!shown);
    store("ShowTree", shown ? "0" : "1");
    relayout(form);
}

void ToggleLineNumbers(frmMain& form)
{
    const bool shown = Layout::SettingNumber(setting("ShowLines", "0")) != 0;
    form.picLines->setVisible(!shown);
    form.menuItem(QStringLiteral("mnuLNumber"))->setChecked(!shown);
    store("ShowLines", shown ? "0" : "1");
    if (!shown)
        form.picLines->DrawLineNumbers();
    relayout(form);
}

void ToggleWordWrap(frmMain& form)
{
    // Wrap counts as on whenever the right margin differs from NoWrapMargin; turning it on sets
    // the margin 100 twips inside the editor's width, and no relayout follows.
    const bool wrapping = form.rtfMain->RightMargin() != Twips::NoWrapMargin;
    form.rtfMain->SetRightMargin(wrapping ? Twips::NoWrapMargin : form.rtfMain->WidthTwips() - 100);
    form.menuItem(QStringLiteral("mnuWordWrap"))->setChecked(!wrapping);
    store("Wordwrap", wrapping ? "0" : "1");
}

} // namespace modMain
