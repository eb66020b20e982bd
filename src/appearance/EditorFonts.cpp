/*
 * Moves the editor's font between the settings store and the pane: LoadFonts builds a QFont from
 * the Fonts section at start-up, SaveFonts writes the font at the caret back, and SetFont runs the
 * common font dialog and formats the whole text with the choice. The helpers send every read and
 * write through modSettings under the application title. Font keys live in section Fonts; the only
 * other key read is Settings/ShowLines, which tells SetFont whether the gutter is shown.
 */
#include "appearance/EditorFonts.h"

#include "appearance/Contrast.h"
#include "editor/EditorPane.h"
#include "editor/LineGutter.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"

#include <QAction>

namespace {

constexpr int kFontDialogFlags = 259; // screen fonts, printer fonts and effects

QString fontSetting(const QString& key, const QString& defaultValue)
{
    return modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Fonts"), key, defaultValue);
}

void saveFontSetting(const QString& key, const QString& value)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("Fonts"), key, value);
}

QString flagText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A missing key reads as False; any stored text other than exactly False, such as True or a
// misspelling, turns the flag on.
bool flagSetting(const QString& key) { return fontSetting(key, QStringLiteral("False")) != QLatin1String("False"); }

bool gutterShown()
{
    const QString value = modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("Settings"),
                                                  QStringLiteral("ShowLines"), QStringLiteral("0"));
    return qRound(value.trimmed().toDouble()) == 1;
}

} // namespace

namespace modMain {

void SetFont(EditorPane& editor, CommonDialog& dialog, LineGutter& gutterPane)
{
    // The gutter is hidden while the dialog is open, then shown and redrawn afterwards, whether or
    // not a font was chosen.
    const bool gutter = gutterShown();
    if (gutter)
        gutterPane.hide();
    dialog.Flags = kFontDialogFlags;
    // The dialog opens on the font and colour of the text at the caret.
    const QFont current = editor.SelFont();
    dialog.FontName = current.family();
    dialog.FontSize = current.pointSizeF();
    dialog.FontBold = current.bold();
    dialog.FontItalic = current.italic();
    dialog.FontStrikethru = current.strikeOut();
    dialog.FontUnderline = current.underline();
    dialog.Color = editor.SelColor();
    // ShowFont reports whether a font was chosen; on a cancel the fields read back are not used.
    const bool chosen = dialog.ShowFont();
    if (chosen) {
        QFont font(dialog.FontName);
        // A size of 0 or less keeps QFont's default size.
        if (dialog.FontSize > 0)
            font.setPointSizeF(dialog.FontSize);
        font.setBold(dialog.FontBold);
        font.setItalic(dialog.FontItalic);
        font.setStrikeOut(dialog.FontStrikethru);
        font.setUnderline(dialog.FontUnderline);
        // A colour lost on the background (black on Nightvision's black) would hide the text: the
        // theme's text colour is taken instead.
        const QColor colour =
            Contrast::Readable(dialog.Color, editor.BackColor()) ? dialog.Color : editor.ForeColor();
        // Selecting from 0 for TextLength formats all the text; collapsing the selection
        // afterwards leaves the caret at 0.
        editor.SetSelStart(0);
        editor.SetSelLength(editor.TextLength());
        editor.SetSelFont(font, colour);
        editor.SetSelLength(0);
    }
    if (gutter) {
        gutterPane.show();
        gutterPane.DrawLineNumbers();
    }
    // Cancel leaves the text as it was, so there is nothing to give notice of.
    if (!chosen)
        return;
    const QString title = AppPaths::ApplicationTitle();
    // The notice appears only after a choice was made.
    ShowMessage(QStringLiteral("Line number column font changes will take effect when you re-start ") + title,
                vbInformation, title, QString(), 0, false);
}

void SaveFonts(const EditorPane& editor)
{
    const QFont font = editor.SelFont();
    saveFontSetting(QStringLiteral("FBold"), flagText(font.bold()));
    saveFontSetting(QStringLiteral("FItalic"), flagText(font.italic()));
    saveFontSetting(QStringLiteral("FStrikeThru"), flagText(font.strikeOut()));
    saveFontSetting(QStringLiteral("FUnderline"), flagText(font.underline()));
    saveFontSetting(QStringLiteral("FName"), font.family());
    // Sizes are single-precision points: 9.75 is written as 9.75, 12 as 12.
    saveFontSetting(QStringLiteral("FSize"), QString::number(float(font.pointSizeF())));
}

// Each field falls back on its own: a stored name with a missing size still gives that face at 12
// pt.
void LoadFonts(EditorPane& editor)
{
    QFont font;
    font.setBold(flagSetting(QStringLiteral("FBold")));
    font.setItalic(flagSetting(QStringLiteral("FItalic")));
    font.setStrikeOut(flagSetting(QStringLiteral("FStrikeThru")));
    font.setUnderline(flagSetting(QStringLiteral("FUnderline")));
    const QString name = fontSetting(QStringLiteral("FName"), QString());
    font.setFamily(name.isEmpty() ? QStringLiteral("Verdana") : name);
    // A size that is no number of points keeps the default.
    bool ok = false;
    // Surrounding spaces are trimmed; " 10.5 " gives 10.5, while "abc", "0" or an empty value give
    // 12.
    const float size = fontSetting(QStringLiteral("FSize"), QString()).trimmed().toFloat(&ok);
    font.setPointSizeF(ok && size > 0 ? size : 12);
    editor.SetFont(font);
}

} // namespace modMain
