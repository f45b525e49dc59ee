#include "core/export/data_exporter.h"

#include "core/account/account.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/main_thread.h"
#include "core/error_text.h"
#include "core/export/data_export.h"
#include "core/log/log.h"
#include "core/pipeline/retry_queue.h"
#include "core/qa/eval_store.h"
#include "core/seals/badge_book.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/linux_reading.h"
#include "core/text/text_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace tovik::DataExporter {

namespace {

// Everything read on the main thread, handed to the background work as a copy.
DataExport::Input gatherOnMain(std::optional<QByteArray> server)
{
    DataExport::Input input;
    input.dictionary = TovikSettings::dictionary();
    input.snippets = TovikSettings::snippets();
    input.settings = settingsSummary();
    input.fixRules = TovikSettings::fixRules();
    const QSet<QString> learned = TovikSettings::learnedWords();
    input.learnedWords = QStringList(learned.begin(), learned.end());
    input.failedDictations = RetryQueue::files();
    input.seals = BadgeBook::load(TovikSettings::defaults()).earned;
    input.server = std::move(server);
    return input;
}

void tell(const Progress& progress, const QString& stage)
{
    if (progress)
        progress(stage);
}

// A stage told from the background work reaches the caller on the main thread.
Progress onMainThread(Progress progress)
{
    if (!progress)
        return {};
    return [progress](const QString& stage) { MainThread::post([progress, stage] { progress(stage); }); };
}

void writeInBackground(const QString& parent, std::shared_ptr<DictationStore> store, DataExport::Input input,
                       Continuation<Exported> result, Progress progress)
{
    const bool withServer = input.server.has_value();
    tell(progress, QStringLiteral("Reading your history…"));
    auto work = Task<DataExport::Result>::run([parent, store, input = std::move(input), told = onMainThread(progress)]() mutable {
        input.records = store->all();
        input.commands = store->allCommands();
        input.corrections = store->dictionaryCandidates();
        input.log = Log::fileURL();
        input.testRecordings = EvalStore::files();
        input.exportedAt = Clock::current().now();
        tell(told, QStringLiteral("Writing %1 dictations…").arg(QLocale(QLocale::English).toString(input.records.size())));
        return DataExport::write(input, parent);
    });
    onMain<DataExport::Result>(work, [result, withServer](const Task<DataExport::Result>& done) {
        if (auto error = done.error()) {
            result.resumeThrowing(error);
            return;
        }
        const auto written = done.await();
        Log::info(QStringLiteral("Exported %1 files").arg(written.files.size())
                  + (withServer ? QString() : QStringLiteral(" (without the server's part)")));
        result.resume(Exported{written.folder, withServer});
    });
}

QString onOff(bool value)
{
    return value ? QStringLiteral("On") : QStringLiteral("Off");
}

// Launch at login is an XDG autostart entry.
bool opensAtLogin()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !config.startsWith(QLatin1Char('/')))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QFileInfo::exists(config + QStringLiteral("/autostart/tovik.desktop"));
}

} // namespace

Task<Exported> exportInto(const QString& parent, std::shared_ptr<DictationStore> store, ServerPart server,
                          Progress progress)
{
    Continuation<Exported> result;
    if (!server) {
        writeInBackground(parent, std::move(store), gatherOnMain(std::nullopt), result, progress);
        return result.task();
    }
    tell(progress, QStringLiteral("Asking our server…"));
    // A server that does not answer must not hold the export: it goes on without its part.
    onMain<std::optional<QByteArray>>(withDeadline(server(), serverPartSeconds),
                                      [parent, store, result, progress](const Task<std::optional<QByteArray>>& done) {
                                          std::optional<QByteArray> bytes;
                                          if (auto error = done.error())
                                              Log::error(QStringLiteral("Export: server part failed: ") + errorText(error));
                                          else
                                              bytes = done.await();
                                          writeInBackground(parent, store, gatherOnMain(std::move(bytes)), result, progress);
                                      });
    return result.task();
}

Task<Exported> exportInto(const QString& parent, std::shared_ptr<DictationStore> store, Account* account,
                          Progress progress)
{
    ServerPart server;
    if (account && account->isSignedIn())
        server = [account] { return account->exportServerData(); };
    return exportInto(parent, std::move(store), std::move(server), std::move(progress));
}

QString startFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

Task<Outcome> run(std::shared_ptr<DictationStore> store, Account& account, FolderPanel& panel, Progress progress)
{
    FolderPanel::Request request{
        QStringLiteral("Download your data"),
        QStringLiteral("Tovik makes a new folder here with your data in it."),
        QStringLiteral("Export Here"),
        startFolder(),
    };
    Continuation<Outcome> result;
    Account* signedIn = &account;
    tell(progress, QStringLiteral("Choose a folder…"));
    onMain<std::optional<QString>>(panel.chooseFolder(request), [=, &panel](const Task<std::optional<QString>>& chosen) {
        const auto folder = chosen.error() ? std::nullopt : chosen.await();
        if (!folder || folder->isEmpty()) {
            result.resume(Outcome{Outcome::Kind::cancelled, false, {}});
            return;
        }
        onMain<Exported>(exportInto(*folder, store, signedIn, progress), [result, &panel](const Task<Exported>& done) {
            if (auto error = done.error()) {
                result.resumeThrowing(error);
                return;
            }
            const Exported exported = done.await();
            panel.reveal(exported.folder);
            result.resume(Outcome{Outcome::Kind::exported, exported.withServer, exported.folder});
        });
    });
    return result.task();
}

QMap<QString, QString> settingsSummary()
{
    using namespace TovikSettings;
    const qint64 days = historyDays();
    QStringList putOff = suggestionsPutOff().keys();
    putOff.sort();
    const auto profile = defaults().string(SettingKeys::revealedProfile);
    return {
        {QStringLiteral("Dictation key"), displayName(triggerKey())},
        {QStringLiteral("Sounds"), onOff(soundsEnabled())},
        {QStringLiteral("Pill colour"), displayName(pillInk())},
        {QStringLiteral("Pill intro"), displayName(pillIntro())},
        {QStringLiteral("Pill waiting"), displayName(pillWait())},
        {QStringLiteral("Celebrations"), onOff(celebrationsEnabled())},
        {QStringLiteral("Sound"), displayName(soundFamily())},
        {QStringLiteral("Pill finish"), displayName(pillFinish())},
        {QStringLiteral("New seals"), displayName(sealMoments())},
        {QStringLiteral("New seals sound"), onOff(sealMomentSound())},
        {QStringLiteral("Microphone"), micDeviceUID() ? QStringLiteral("A chosen microphone")
                                       : micPreference() == MicPreference::builtIn ? QStringLiteral("Built-in")
                                                                                    : QStringLiteral("System default")},
        {QStringLiteral("Language on this Mac"), localLanguage().value_or(LinuxReading::of(QStringLiteral("The Mac's language")))},
        {QStringLiteral("Open at login"), onOff(opensAtLogin())},
        {QStringLiteral("Command Mode"), onOff(commandModeEnabled())},
        {QStringLiteral("Keep history"), days == 0 ? QStringLiteral("Forever")
                                         : days < 0 ? QStringLiteral("Don't keep")
                                                    : QString::number(days) + QStringLiteral(" days")},
        {QStringLiteral("Keep a copy of my audio"), onOff(keepAudio())},
        {QStringLiteral("Context awareness"), onOff(contextAwareness())},
        {QStringLiteral("Notice your corrections"), onOff(noticeCorrections() && contextAwareness())},
        {QStringLiteral("Dictionary suggestions you put off"),
         putOff.isEmpty() ? QStringLiteral("None") : putOff.join(QStringLiteral(", "))},
        {QStringLiteral("Talker profile you've seen"), profile.value_or(QStringLiteral("Not yet"))},
    };
}

} // namespace tovik::DataExporter
