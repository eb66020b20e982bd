#include "editor/EditorPane.h"

#include "editor/EditorAccessible.h"
#include "platform/LargeAllocations.h"
#include "platform/Twips.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>
#include <utility>
#include <vector>

namespace {
using Sci = QsciScintillaBase;

// The line end Enter inserts when the document has none yet.
constexpr int kPlatformEolMode =
#ifdef Q_OS_WIN
    Sci::SC_EOL_CRLF;
#else
    Sci::SC_EOL_LF;
#endif

bool isCharacterKey(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\b');
}
} // namespace

EditorPane::EditorPane(QWidget* parent)
    // The editor's accessible interface has to be registered before the first component is made.
    : QWidget(parent), m_sci((EditorAccessible::Install(), new QsciScintilla(this))), m_rightMargin(Twips::NoWrapMargin),
      m_textColour(Qt::black)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sci);
    setFocusProxy(m_sci);

    setUpDocument();
    m_sci->setUtf8(true);
    m_sci->setMarginWidth(0, 0);
    m_sci->setMarginWidth(1, 0);
    m_sci->setMarginWidth(2, 0);
    m_caretPeriod = send(Sci::SCI_GETCARETPERIOD);
    applyWrapMode();
    // Room to remember the measured width of many distinct pieces of text: the short pieces a long
    // line is cut into are then measured once each, not once per occurrence.
    send(Sci::SCI_SETPOSITIONCACHE, 65536);
    // No annotations are shown under lines: the component would otherwise work out the height of
    // every line inserted, a loop over each line of a file as it loads.
    send(Sci::SCI_ANNOTATIONSETVISIBLE, Sci::ANNOTATION_HIDDEN);
    // The horizontal scroll bar follows the widest line seen instead of a fixed width.
    send(Sci::SCI_SETSCROLLWIDTH, 1);
    send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    m_sci->setContextMenuPolicy(Qt::NoContextMenu);
    m_sci->setAcceptDrops(true);
    m_sci->viewport()->setAcceptDrops(true);

    m_sci->installEventFilter(this);
    m_sci->viewport()->installEventFilter(this);
    setupFormats();

    // Only the notices sent before a change are asked for: the component's handling of the notices
    // sent after one counts the characters from the start of the text on every edit, which makes
    // each key press in a big document as slow as a pass over all of it.
    send(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    connect(m_sci, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                textChanging(position, type, length);
            });
    connect(m_sci, &QsciScintilla::cursorPositionChanged, this, [this] {
        if (EditorAccessible::Listening())
            EditorAccessible::CaretMoved(m_sci, CaretPosition());
        followCaretLine();
        Q_EMIT ViewChanged();
    });
    connect(m_sci, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Sci::SC_UPDATE_SELECTION)
            selectionUpdated();
        Q_EMIT ViewChanged();
    });
    // No lexer colours the text: its only styles are the ones the pane sets. Until told the text is
    // styled, the component asks again before paints, and every ask makes it compare each line it
    // has laid out, whole, with the text (a long line costs its length each time). The answer is
    // that the whole text is styled, so nothing is left to ask for until the next edit.
    connect(m_sci, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int) { send(Sci::SCI_STARTSTYLING, send(Sci::SCI_GETLENGTH)); });
}

void EditorPane::selectionUpdated()
{
    // Moving the end of a selection leaves its start, and so the caret's line and column, as they
    // were: only a start that moved is news.
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    if (start == m_lastSelStart)
        return;
    m_lastSelStart = start;
    Q_EMIT SelChange();
}

void EditorPane::setUpDocument()
{
    // Bytes in, bytes out: UTF-8 display, but invalid bytes are kept as they are. A new document is
    // empty, so its character positions are its byte positions until a byte beyond ASCII arrives.
    send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    m_characterIndex = false;
    m_beyondAscii = false;
    send(Sci::SCI_SETEOLMODE, kPlatformEolMode);
}

void EditorPane::examineInsertedBytes() const
{
    if (m_beyondAscii || m_insertExamined || m_insertPos < 0 || m_insertLength <= 0)
        return;
    m_insertExamined = true;
    const auto* bytes = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, m_insertPos, m_insertLength));
    if (bytes && AsciiPrefix(bytes, m_insertLength) == m_insertLength)
        return;
    m_beyondAscii = true;
}

void EditorPane::useCharacterIndex() const
{
    examineInsertedBytes();
    if (!m_beyondAscii || m_characterIndex)
        return;
    // Character positions are found from here on through the component's index of where each
    // line starts in characters, which it keeps up to date through every later change. Building
    // it costs a pass over the text, a call per byte: it is built when a character position is
    // first asked for, not when a file is loaded, and a text of ASCII alone (most big files: logs,
    // data, source) never pays for it.
    m_characterIndex = true;
    send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
}

long EditorPane::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_sci->SendScintilla(message, wParam, lParam);
}

QString EditorPane::Text() const { return QString::fromUtf8(TextBytes()); }

void EditorPane::SetText(const QString& text) { SetTextBytes(text.toUtf8()); }

int EditorPane::TextLength() const { return posToChar(send(Sci::SCI_GETLENGTH)); }

QByteArray EditorPane::TextBytes() const
{
    return LargeAllocations::Copy(TextView());
}

QByteArrayView EditorPane::TextView() const
{
    const long length = send(Sci::SCI_GETLENGTH);
    const char* data = static_cast<const char*>(m_sci->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return data ? QByteArrayView(data, length) : QByteArrayView();
}

void EditorPane::SetTextBytes(const QByteArray& bytes)
{
    // A new text is a new start: it is not recorded for undo (a big file would be held twice).
    // Appending by length keeps NUL bytes, which a zero-terminated set would cut off.
    m_settingText = true;
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    send(Sci::SCI_CLEARALL);
    // Room for the whole text at once, instead of growing the buffer step by step.
    send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(bytes.size()) + 1);
    if (!bytes.isEmpty())
        m_sci->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    finishPendingChange();
    m_settingText = false;
    m_modified = false;
    if (m_listener)
        m_listener->TextSettled();
    send(Sci::SCI_EMPTYUNDOBUFFER);
    useLineEndOfText();
    showStartOfNewText();
    flushChange();
}

void EditorPane::useLineEndOfText()
{
    // Enter inserts the text's first line end, or the platform's when it has none.
    int mode = kPlatformEolMode;
    if (send(Sci::SCI_GETLINECOUNT) > 1) {
        const long end = send(Sci::SCI_GETLINEENDPOSITION, 0);
        if (send(Sci::SCI_GETCHARAT, end) == '\n')
            mode = Sci::SC_EOL_LF;
        else
            mode = send(Sci::SCI_GETCHARAT, end + 1) == '\n' ? Sci::SC_EOL_CRLF : Sci::SC_EOL_CR;
    }
    send(Sci::SCI_SETEOLMODE, mode);
}

EditorPane::LineEnd EditorPane::GetLineEnd() const
{
    switch (send(Sci::SCI_GETEOLMODE)) {
    case Sci::SC_EOL_CRLF:
        return LineEnd::CrLf;
    case Sci::SC_EOL_CR:
        return LineEnd::Cr;
    default:
        return LineEnd::Lf;
    }
}

void EditorPane::SetLineEnd(LineEnd lineEnd)
{
    send(Sci::SCI_SETEOLMODE, lineEnd == LineEnd::CrLf ? Sci::SC_EOL_CRLF
                              : lineEnd == LineEnd::Cr ? Sci::SC_EOL_CR
                                                       : Sci::SC_EOL_LF);
}

int EditorPane::SelStart() const { return posToChar(send(Sci::SCI_GETSELECTIONSTART)); }

int EditorPane::CaretPosition() const { return posToChar(send(Sci::SCI_GETCURRENTPOS)); }

void EditorPane::SetSelStart(int position)
{
    const long pos = charToPos(position);
    select(pos, pos);
}

int EditorPane::SelLength() const
{
    return posToChar(send(Sci::SCI_GETSELECTIONEND)) - posToChar(send(Sci::SCI_GETSELECTIONSTART));
}

void EditorPane::SetSelLength(int length)
{
    const int start = SelStart();
    select(charToPos(start), charToPos(start + qMax(0, length)));
}

QString EditorPane::SelText() const { return m_sci->selectedText(); }

void EditorPane::SetSelText(const QString& text) { SetSelBytes(text.toUtf8()); }

void EditorPane::SetSelBytes(const QByteArray& bytes)
{
    send(Sci::SCI_TARGETFROMSELECTION);
    m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    const long end = send(Sci::SCI_GETTARGETEND);
    send(Sci::SCI_SETSEL, end, end);
    flushChange();
}

bool EditorPane::PrintTo(QPrinter* printer)
{
    // Printed in black on white whatever the theme, with the editor's font.
    QsciPrinter* sciPrinter = dynamic_cast<QsciPrinter*>(printer);
    if (!sciPrinter)
        return false;
    sciPrinter->setWrapMode(QsciScintilla::WrapWord);
    send(Sci::SCI_SETPRINTCOLOURMODE, Sci::SC_PRINT_BLACKONWHITE);
    return sciPrinter->printRange(m_sci) != 0;
}

int EditorPane::Find(const QString& text, int start, int end, int options)
{
    if (text.isEmpty())
        return -1;
    const long length = send(Sci::SCI_GETLENGTH);
    const long from = charToPos(qMax(0, start));
    const long to = end < 0 ? length : qMin(length, charToPos(end));
    if (from > to)
        return -1;
    const QByteArray needle = text.toUtf8();
    send(Sci::SCI_SETSEARCHFLAGS, options & (Sci::SCFIND_WHOLEWORD | Sci::SCFIND_MATCHCASE));
    send(Sci::SCI_SETTARGETRANGE, from, to);
    const long found =
        m_sci->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(needle.size()), needle.constData());
    if (found < 0)
        return -1;
    send(Sci::SCI_SETSEL, found, send(Sci::SCI_GETTARGETEND));
    return posToChar(found);
}

void EditorPane::ReplaceRanges(const QList<QPair<int, int>>& ranges, const QString& text)
{
    if (ranges.isEmpty())
        return;
    const QByteArray inserted = text.toUtf8();
    const char* data = static_cast<const char*>(m_sci->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    const long length = send(Sci::SCI_GETLENGTH);
    // Each range is reached by walking on from the previous one, so a long line is crossed once
    // rather than once per range. ASCII bytes are stepped over here; the editor steps over the rest.
    const auto walk = [this, data, length](long pos, int characters) {
        for (; characters > 0 && pos < length; --characters) {
            if (static_cast<unsigned char>(data[pos]) < 0x80) {
                ++pos;
                continue;
            }
            const long next = send(Sci::SCI_POSITIONRELATIVE, pos, 1);
            pos = next > pos ? next : length;
        }
        return pos;
    };
    const long spanStart = charToPos(ranges.first().first);
    // Where each range lies in bytes first, so that the new text is written once into an array of
    // its size.
    std::vector<std::pair<long, long>> spans;
    spans.reserve(size_t(ranges.size()));
    long copied = spanStart;
    int copiedChar = ranges.first().first;
    qsizetype size = 0;
    for (const QPair<int, int>& range : ranges) {
        const long from = walk(copied, range.first - copiedChar);
        const long to = walk(from, range.second);
        spans.emplace_back(from, to);
        size += (from - copied) + inserted.size();
        copied = to;
        copiedChar = range.first + range.second;
    }
    QByteArray span = LargeAllocations::Uninitialized(size);
    char* out = span.data();
    long kept = spanStart;
    for (const auto& [from, to] : spans) {
        std::memcpy(out, data + kept, size_t(from - kept));
        out += from - kept;
        if (!inserted.isEmpty())
            std::memcpy(out, inserted.constData(), size_t(inserted.size()));
        out += inserted.size();
        kept = to;
    }
    // The text from the first range to the end of the last goes in as one replacement: the
    // editor records one change and redraws once, however many ranges there are.
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_SETTARGETRANGE, spanStart, copied);
    m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(span.size()), span.constData());
    send(Sci::SCI_ENDUNDOACTION);
    const long caret = spanStart + span.size();
    send(Sci::SCI_SETSEL, caret, caret);
    flushChange();
}

QByteArray EditorPane::SelTextBytes() const
{
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    return BytesRange(int(start), int(send(Sci::SCI_GETSELECTIONEND)));
}

void EditorPane::SetSelTextBytes(const QByteArray& bytes)
{
    // Replacing a selection deletes and inserts: grouped, the two are one step for Undo.
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_TARGETFROMSELECTION);
    m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(Sci::SCI_ENDUNDOACTION);
    const long end = send(Sci::SCI_GETTARGETEND);
    send(Sci::SCI_SETSEL, end, end);
    flushChange();
}

void EditorPane::ReplaceTextBytes(const QByteArray& bytes)
{
    // A uniform format of the old text carries over to the new one.
    keepFormatOfStart();
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_TARGETWHOLEDOCUMENT);
    m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(Sci::SCI_ENDUNDOACTION);
    finishPendingChange();
    m_pendingStyle = -1;
    useLineEndOfText();
    send(Sci::SCI_GOTOPOS, 0);
    flushChange();
}

QString EditorPane::TextRange(int start, int end) const
{
    return QString::fromUtf8(BytesRange(int(charToPos(start)), int(charToPos(qMax(start, end)))));
}

int EditorPane::GetLineFromChar(int position) const { return displayLineOf(charToPos(position)); }

int EditorPane::SelStartLine() const { return displayLineOf(send(Sci::SCI_GETSELECTIONSTART)); }

int EditorPane::displayLineOf(long pos) const
{
    const long docLine = send(Sci::SCI_LINEFROMPOSITION, pos);
    if (!isWrapping())
        return int(docLine);
    // Within a wrapped line, the piece is found from the vertical offset of the position.
    const long display = send(Sci::SCI_VISIBLEFROMDOCLINE, docLine);
    const long lineY = send(Sci::SCI_POINTYFROMPOSITION, 0, send(Sci::SCI_POSITIONFROMLINE, docLine));
    const long posY = send(Sci::SCI_POINTYFROMPOSITION, 0, pos);
    const long height = qMax(1L, send(Sci::SCI_TEXTHEIGHT, docLine));
    return int(display + qMax(0L, (posY - lineY) / height));
}

int EditorPane::LineCount() const
{
    const long lines = send(Sci::SCI_GETLINECOUNT);
    if (!isWrapping())
        return int(lines);
    return int(send(Sci::SCI_VISIBLEFROMDOCLINE, lines - 1) + send(Sci::SCI_WRAPCOUNT, lines - 1));
}

int EditorPane::FirstVisibleLine() const { return int(send(Sci::SCI_GETFIRSTVISIBLELINE)); }

int EditorPane::LineIndex(int displayLine) const
{
    const long docLine = send(Sci::SCI_DOCLINEFROMVISIBLE, displayLine);
    long pos = send(Sci::SCI_POSITIONFROMLINE, docLine);
    const long piece = displayLine - send(Sci::SCI_VISIBLEFROMDOCLINE, docLine);
    if (isWrapping() && piece > 0) {
        const long y = send(Sci::SCI_POINTYFROMPOSITION, 0, pos) + piece * send(Sci::SCI_TEXTHEIGHT, docLine);
        pos = send(Sci::SCI_POSITIONFROMPOINT, 0, y);
    }
    return posToChar(pos);
}

int EditorPane::LinesOnScreen() const { return int(send(Sci::SCI_LINESONSCREEN)); }

int EditorPane::LineHeightPixels() const { return int(send(Sci::SCI_TEXTHEIGHT, 0)); }

void EditorPane::Undo()
{
    m_sci->undo();
    flushChange();
}

void EditorPane::Redo()
{
    m_sci->redo();
    flushChange();
}

bool EditorPane::IsModified() const { return m_modified; }

void EditorPane::SetModified(bool modified)
{
    m_modified = modified;
    if (!modified && m_listener) {
        // An insertion still being completed belongs to the text that was written.
        finishPendingChange();
        m_listener->TextSettled();
    }
}

void EditorPane::SetRightMargin(double twips)
{
    m_rightMargin = twips;
    applyWrapMode();
    Q_EMIT ViewChanged();
}

void EditorPane::SetTextIndent(double twips) { send(Sci::SCI_SETMARGINLEFT, 0, Twips::ToPixels(twips)); }

QColor EditorPane::BackColor() const { return m_sci->paper(); }

void EditorPane::SetBackColor(const QColor& colour)
{
    m_sci->setPaper(colour);
    m_sci->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, colour);
    m_sci->SendScintilla(Sci::SCI_STYLESETBACK, 0UL, colour);
    restyleFormatBacks(colour);
    syncTwinStyle();
}

void EditorPane::SetSelColor(const QColor& colour)
{
    m_textColour = colour;
    recolourFormats(colour);
    m_sci->setColor(colour);
    m_sci->SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, colour);
    m_sci->SendScintilla(Sci::SCI_STYLESETFORE, 0UL, colour);
    m_sci->setCaretForegroundColor(colour);
    syncTwinStyle();
}

QFont EditorPane::Font() const { return m_sci->font(); }

void EditorPane::SetFont(const QFont& font)
{
    const QColor back = BackColor();
    m_sci->setFont(font);
    // Setting the font resets the default style's colours.
    SetBackColor(back);
    SetSelColor(m_textColour);
    Q_EMIT ViewChanged();
}

double EditorPane::WidthTwips() const { return Twips::FromPixels(width()); }

void EditorPane::SetMenuShortcuts(const QList<QKeySequence>& shortcuts) { m_menuShortcuts = shortcuts; }

bool EditorPane::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The menu's keys go to the menu, except a plain Del, which keeps deleting in the editor.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (key->keyCombination() != QKeyCombination(Qt::Key_Delete) && m_menuShortcuts.contains(pressed)) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        EditorKeyEvent args{key->key(), key->modifiers()};
        Q_EMIT KeyDown(args);
        if (args.keyCode == 0)
            return true;
        if (isCharacterKey(key))
            Q_EMIT KeyPress(key->text());
        // A change made by a key press is announced once the key is handled, with the caret after it.
        m_handlingKey = true;
        static_cast<QObject*>(m_sci)->event(event);
        m_handlingKey = false;
        flushChange();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        Q_EMIT MouseDown(mouse->button(), mouse->modifiers(), mouse->globalPosition().toPoint());
        if (mouse->button() == Qt::RightButton)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched == m_sci->viewport())
            Q_EMIT Click();
        linkClick(watched, event);
        break;
    case QEvent::ContextMenu:
        return true;
    case QEvent::Paint:
        if (watched == m_sci->viewport() && paintWhileDeferred(event))
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasUrls()) {
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->acceptProposedAction();
            Q_EMIT FilesDropped(paths);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
