#pragma once

// The helper that tst_killedsaves kills: the same test program started with one of the arguments
// below saves over and over until it is killed, printing the number of each version once it is
// written. The test kills it at a random moment and looks at what is on disk.

#include "app/Startup.h"
#include "documents/Document.h"
#include "documents/FileCommands.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QFile>

#include <cstdio>

namespace SaveLoop {

const QLatin1String kDocumentArgument("--save-document-in-a-loop");
const QLatin1String kSettingsArgument("--save-settings-in-a-loop");
const QString kApp = QStringLiteral("Pyx Dudor");

// Exit codes of a helper that stopped by itself, which the test reports.
enum Exit { StartFailed = 2, NotAVersion = 3, SaveFailed = 4, SettingLost = 5 };

// The header line that names version k of the document.
inline QByteArray Header(qint64 k)
{
    return "version " + QByteArray::number(k) + "\r\n";
}

// Version k of a document of a few megabytes: its header, then numbered lines that every version
// shares. Each save changes only the header, as a person's small edit would, so the time of a save
// goes to writing the file; a version cut short or mixed with another is no version at all.
inline QByteArray DocumentVersion(qint64 k)
{
    static const QByteArray body = [] {
        QByteArray text;
        for (int i = 0; i < 60000; ++i)
            text += "line " + QByteArray::number(i) + " of the document: the quick brown fox jumps\r\n";
        return text;
    }();
    return Header(k) + body;
}

// The version that the bytes are, whole; -1 when they are none.
inline qint64 VersionOf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf("\r\n");
    if (!bytes.startsWith("version ") || end < 0)
        return -1;
    bool ok = false;
    const qint64 k = bytes.mid(8, end - 8).toLongLong(&ok);
    return ok && k >= 0 && bytes == DocumentVersion(k) ? k : -1;
}

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void Announce(qint64 k)
{
    std::printf("%lld\n", static_cast<long long>(k));
    std::fflush(stdout);
}

// The real program on the document: started as main() starts it, then Save after Save, each after
// the edit that makes the next version. Any message box means something failed.
inline int SaveDocumentInALoop(const QString& folder, const QString& document)
{
    AppPaths::SetApplicationFolder(folder);
    bool failed = false;
    modMain::SetMessageResponder([&failed](const modMain::MessageRequest& request) -> short {
        // The edit the killed copy had not saved yet comes back as an offer: it is declined, the
        // file on disk being the version the loop goes on from.
        if (request.prompt.contains(QStringLiteral("were never saved")))
            return modMain::vbNo;
        std::fprintf(stderr, "message: %s\n", qPrintable(request.prompt));
        failed = true;
        return (request.style & 0x0F) == modMain::vbYesNo ? modMain::vbNo : modMain::vbOK;
    });
    frmMain form;
    if (!modMain::StartUp(form, document) || form.document().Path() != document || failed)
        return StartFailed;
    const qint64 onDisk = VersionOf(Read(document));
    if (onDisk < 0)
        return NotAVersion;
    for (qint64 k = onDisk + 1;; ++k) {
        form.rtfMain->SetSelStart(0);
        form.rtfMain->SetSelLength(int(Header(k - 1).size()));
        form.rtfMain->SetSelText(QString::fromLatin1(Header(k)));
        if (!modMain::Save(form) || failed)
            return SaveFailed;
        Announce(k);
    }
}

// The settings store: Counter set to 1, 2, 3 ... in a settings file of a few hundred keys, each
// write read back at once (a lock left behind by the killed copy must not stop it).
inline int SaveSettingsInALoop(const QString& folder)
{
    AppPaths::SetApplicationFolder(folder);
    bool ok = false;
    const qint64 onDisk =
        modSettings::GetSetting(kApp, QStringLiteral("Kill"), QStringLiteral("Counter")).toLongLong(&ok);
    if (!ok)
        return NotAVersion;
    for (qint64 k = onDisk + 1;; ++k) {
        const QString value = QString::number(k);
        modSettings::SaveSetting(kApp, QStringLiteral("Kill"), QStringLiteral("Counter"), value);
        if (modSettings::GetSetting(kApp, QStringLiteral("Kill"), QStringLiteral("Counter")) != value)
            return SettingLost;
        Announce(k);
    }
}

} // namespace SaveLoop
