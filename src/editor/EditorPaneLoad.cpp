// Loading a file into the editor pane: read in pieces straight into a new document, which takes
// the place of the one shown only once the whole file was read.
#include "editor/EditorPane.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QThreadPool>

#include <cstring>
#include <memory>

namespace {
using Sci = QsciScintillaBase;

// A load still running after this long shows its progress, and repaints it this often: a repaint
// of the window for each piece would cost a big file a good part of its load.
constexpr qint64 kProgressAfterMs = 400;
constexpr qint64 kProgressEveryMs = 40;
// The most bytes a piece holds back for the next: the start of a UTF-8 character.
constexpr int kCarryMax = 3;

// How many bytes at the end of a piece belong with the next one: a CR that may start a CR LF, or
// the first bytes of a UTF-8 character. Line ends and characters that do not cross pieces keep
// the editor's line and character index exact.
int unfinishedTail(const char* data, int length)
{
    if (length == 0)
        return 0;
    if (data[length - 1] == '\r')
        return 1;
    for (int back = 1; back <= kCarryMax && back <= length; ++back) {
        const auto byte = static_cast<unsigned char>(data[length - back]);
        if (byte < 0x80)
            return 0;
        if (byte >= 0xC0) {
            const int needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return back < needed ? back : 0;
        }
    }
    return 0;
}

// The thread that checks pieces: a pool of its own, so that nothing else queued can hold a check
// up while the load waits for it. None without an application object.
QThreadPool* checkingThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool && QCoreApplication::instance()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

// Checks each piece on another thread while the editing component takes the same piece in (both
// only read it): on two cores a text beyond ASCII, whose UTF-8 check is slow, then loads about as
// fast as ASCII. The piece is not written again before Wait, which the destructor also makes sure
// of. A small piece is checked where it is, as starting a thread would cost more.
class PieceCheckBeside
{
public:
    explicit PieceCheckBeside(const EditorPane::PieceCheck& check) : m_check(check) {}
    PieceCheckBeside(const PieceCheckBeside&) = delete;
    PieceCheckBeside& operator=(const PieceCheckBeside&) = delete;
    ~PieceCheckBeside() { Wait(); }

    void Start(QByteArrayView piece)
    {
        if (!m_check)
            return;
        QThreadPool* const thread = checkingThread();
        if (piece.size() < kBesideFromBytes || !thread) {
            m_check(piece);
            return;
        }
        m_running = true;
        thread->start([this, piece] {
            m_check(piece);
            m_done.release();
        });
    }
    void Wait()
    {
        if (m_running) {
            m_done.acquire();
            m_running = false;
        }
    }

private:
    static constexpr qsizetype kBesideFromBytes = 256 * 1024;
    const EditorPane::PieceCheck& m_check;
    QSemaphore m_done;
    bool m_running = false;
};
} // namespace

QString EditorPane::LoadFile(const QString& path, const PieceCheck& eachPiece)
{
    const QFileInfo info(path);
    if (info.isDir())
        return tr("%1 is a folder, not a file.").arg(path);
    // A pipe or a device would block or never end: only ordinary files are read.
    if (info.exists() && !info.isFile())
        return tr("%1 is not an ordinary file.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 size = file.size();

    // The document shown stays alive until the new one is complete, so a failed read loses nothing.
    const ShownView view = shownView();
    const bool previousIndexed = m_characterIndex;
    const bool previousBeyondAscii = m_beyondAscii;
    const long previous =
        replaceDocument(size, size >= StylelessFromBytes ? Sci::SC_DOCUMENTOPTION_STYLES_NONE
                                                             : Sci::SC_DOCUMENTOPTION_DEFAULT);
    m_settingText = true;
    send(Sci::SCI_SETUNDOCOLLECTION, 0);

    QElapsedTimer clock;
    clock.start();
    m_loadTimes = LoadTimes{};
    QElapsedTimer step;
    // Files that report no size (those of /proc) still come in pieces of a fair size.
    const int piece = int(qBound(qint64(64 * 1024), size + 1, LoadChunkBytes));
    // Allocated with new, which puts a block this size on huge pages: a page fault or two, where a
    // buffer of 4 KB pages would fault a thousand times on its first read.
    const std::unique_ptr<char[]> buffer(new char[size_t(piece + kCarryMax)]);
    char* const chunk = buffer.get();
    QString error;
    qint64 done = 0;
    qint64 shownAtMs = -kProgressEveryMs;
    int carried = 0;
    PieceCheckBeside checks(eachPiece);
    for (;;) {
        step.start();
        const qint64 got = file.read(chunk + carried, piece);
        m_loadTimes.readingNs += step.nsecsElapsed();
        if (got < 0) {
            error = file.errorString();
            break;
        }
        const int filled = carried + int(got);
        // A piece ends where it leaves no CR LF and no character split: the rest goes with the next.
        carried = got == 0 ? 0 : unfinishedTail(chunk, filled);
        const int ready = filled - carried;
        if (ready > 0) {
            step.start();
            checks.Start(QByteArrayView(chunk, ready));
            m_sci->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(ready), chunk);
            checks.Wait();
            m_loadTimes.insertingNs += step.nsecsElapsed();
        }
        if (got == 0)
            break;
        std::memmove(chunk, chunk + ready, size_t(carried));
        done += got;
        if (clock.elapsed() > kProgressAfterMs && clock.elapsed() - shownAtMs >= kProgressEveryMs) {
            showLoadProgress(done, qMax(size, done));
            shownAtMs = clock.elapsed();
        }
    }
    finishPendingChange();
    m_settingText = false;
    if (m_loadProgress)
        m_loadProgress->hide();

    if (!error.isEmpty()) {
        send(Sci::SCI_SETDOCPOINTER, 0, previous);
        send(Sci::SCI_RELEASEDOCUMENT, 0, previous);
        m_characterIndex = previousIndexed;
        m_beyondAscii = previousBeyondAscii;
        restoreView(view);
        m_changePending = false;
        return error;
    }
    send(Sci::SCI_RELEASEDOCUMENT, 0, previous);
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    m_modified = false;
    if (m_listener)
        m_listener->TextSettled();
    m_pendingStyle = -1;
    useLineEndOfText();
    showStartOfNewText();
    // An empty file replaces the text without an edit being announced: announce it here.
    m_changePending = true;
    flushChange();
    return QString();
}

void EditorPane::ReplaceLoadedBytes(const QList<BytesReplacement>& pieces)
{
    m_settingText = true;
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    // From the end: the positions of the pieces before stay as they were.
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        send(Sci::SCI_SETTARGETRANGE, piece->position, piece->position + piece->length);
        m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(piece->bytes.size()),
                             piece->bytes.constData());
    }
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    finishPendingChange();
    m_settingText = false;
    m_modified = false;
    send(Sci::SCI_GOTOPOS, 0);
    flushChange();
}

EditorPane::ShownView EditorPane::shownView() const
{
    return ShownView{send(Sci::SCI_GETEOLMODE), send(Sci::SCI_GETANCHOR), send(Sci::SCI_GETCURRENTPOS),
                     send(Sci::SCI_GETFIRSTVISIBLELINE), send(Sci::SCI_GETXOFFSET)};
}

void EditorPane::restoreView(const ShownView& view)
{
    send(Sci::SCI_SETEOLMODE, view.eolMode);
    select(view.anchor, view.caret);
    send(Sci::SCI_SETFIRSTVISIBLELINE, view.top);
    send(Sci::SCI_SETXOFFSET, view.left);
}

long EditorPane::replaceDocument(qint64 textBytes, int options)
{
    const long previous = send(Sci::SCI_GETDOCPOINTER);
    send(Sci::SCI_ADDREFDOCUMENT, 0, previous);
    // Two bytes past the text: the component ends the text with a NUL whenever it is read in one
    // piece (TextView), and with less than two bytes to spare it first moves the whole text into a
    // buffer a sixth larger, which for a file of 100 MB costs more than a quarter of its load.
    const long document = send(Sci::SCI_CREATEDOCUMENT, static_cast<unsigned long>(textBytes + 2), options);
    send(Sci::SCI_SETDOCPOINTER, 0, document);
    send(Sci::SCI_RELEASEDOCUMENT, 0, document);
    setUpDocument();
    return previous;
}

void EditorPane::showLoadProgress(qint64 done, qint64 total)
{
    if (!m_loadProgress) {
        m_loadProgress = new QProgressBar(this);
        m_loadProgress->setRange(0, 1000);
        m_loadProgress->setTextVisible(false);
    }
    const int height = qMax(6, fontMetrics().height() / 2);
    m_loadProgress->setGeometry(0, this->height() - height, width(), height);
    m_loadProgress->setValue(int(done * 1000 / qMax<qint64>(1, total)));
    m_loadProgress->show();
    m_loadProgress->raise();
    // Painted now: the load does not return to the event loop until it is done.
    window()->repaint();
}
