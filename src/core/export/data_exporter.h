#pragma once

#include "core/concurrency/task.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Account;
class DictationStore;

// "Download your data": gathers what the export writer needs from the settings, the seal
// book, the retry queue, the history, the log and the test recordings, adds the server's
// copy when the user is signed in, and writes it in the background. Called on the main
// thread; the returned tasks finish on the main thread.
namespace DataExporter {

struct Exported {
    QString folder; // the new export folder
    bool withServer = false; // "server.json" is in it
    bool operator==(const Exported&) const = default;
};

struct Outcome {
    enum class Kind { exported, cancelled };
    Kind kind = Kind::cancelled;
    bool withServer = false; // for exported
    QString folder;          // for exported: the new folder
    bool operator==(const Outcome&) const = default;
};

// The folder panel and the file browser belong to the desktop; the settings window
// supplies them.
class FolderPanel {
public:
    struct Request {
        QString title;
        QString message;
        QString prompt; // the button
        QString startFolder; // empty: the panel's own default
    };
    virtual ~FolderPanel() = default;
    // The chosen folder, or nothing when the user cancelled.
    virtual Task<std::optional<QString>> chooseFolder(const Request& request) = 0;
    // Shows the folder selected in the file browser.
    virtual void reveal(const QString& folder) = 0;
};

// The server's copy of the account data, as Account::exportServerData() gives it.
using ServerPart = std::function<Task<std::optional<QByteArray>>()>;
// Told on the main thread what the export is doing, in a few words ("Reading your history…").
using Progress = std::function<void(const QString&)>;

// How long the export waits for the server's part before it goes on without it.
constexpr double serverPartSeconds = 20;

// The folder the panel starts in: Downloads where it exists, else the home folder (a
// panel that starts in a missing folder has nothing to choose).
QString startFolder();

// Asks for a parent folder ("Download your data", starting in startFolder()), exports into
// it and reveals the new folder. Cancelled when no folder was chosen; fails with the
// export's error (nothing is revealed then). The panel must outlive the task.
Task<Outcome> run(std::shared_ptr<DictationStore> store, Account& account, FolderPanel& panel, Progress progress = {});

// Writes a new export folder inside parent (made when missing). The server's part is
// asked for only with an account that is signed in; when it fails or takes longer than
// serverPartSeconds the export goes on without it. Fails when a history read or the
// writer fails.
Task<Exported> exportInto(const QString& parent, std::shared_ptr<DictationStore> store, Account* account,
                          Progress progress = {});
// The same with the server's part given as a function; none asks for no server part.
Task<Exported> exportInto(const QString& parent, std::shared_ptr<DictationStore> store, ServerPart server,
                          Progress progress = {});

// The user's settings as a reader sees them: always the same 20 labels.
QMap<QString, QString> settingsSummary();

} // namespace DataExporter

} // namespace tovik
