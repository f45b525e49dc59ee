#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "core/account/account.h"
#include "core/concurrency/virtual_clock.h"
#include "core/export/data_exporter.h"
#include "core/export/export_command.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "export_fixture.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::test;

namespace {

template <class T>
T finish(const Task<T>& task)
{
    EXPECT_TRUE(waitUntil([&] { return task.isDone(); }));
    return task.await();
}

QStringList logLines()
{
    Log::flush();
    return QString::fromUtf8(readAll(Log::fileURL())).split(QLatin1Char('\n'));
}

bool logged(const QString& text)
{
    for (const QString& line : logLines())
        if (line.endsWith(text))
            return true;
    return false;
}

std::shared_ptr<DictationStore> storeWithOneDictation()
{
    auto store = std::make_shared<DictationStore>();
    store->insert(DictationRecord(utc(2025, 1, 1), 1.0, true));
    return store;
}

// Everything printed to standard output while fn runs.
template <class Fn>
std::pair<int, QByteArray> capturingStdout(Fn&& fn)
{
    std::fflush(stdout);
    char name[] = "/tmp/tovik-stdout-XXXXXX";
    const int file = ::mkstemp(name);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file, STDOUT_FILENO);
    const int status = fn();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(file);
    const QByteArray text = readAll(QString::fromLatin1(name));
    ::unlink(name);
    return {status, text};
}

class FakePanel final : public DataExporter::FolderPanel {
public:
    std::optional<QString> answer;
    Request asked;
    QStringList revealed;

    Task<std::optional<QString>> chooseFolder(const Request& request) override
    {
        asked = request;
        return Task<std::optional<QString>>::ready(answer);
    }
    void reveal(const QString& folder) override { revealed.append(folder); }
};

} // namespace

TEST(DataExporter, WithoutServerWritesEverythingElseAndSaysSo)
{
    QTemporaryDir parent;
    TovikSettings::setDictionary({QStringLiteral("Tovik")});
    const auto exported = finish(DataExporter::exportInto(parent.path(), storeWithOneDictation(), DataExporter::ServerPart()));
    TovikSettings::setDictionary({});
    EXPECT_FALSE(exported.withServer);
    EXPECT_TRUE(exported.folder.startsWith(parent.path()));
    EXPECT_EQ(readJson(exported.folder + QStringLiteral("/history.json")).array().size(), 1);
    EXPECT_EQ(readJson(exported.folder + QStringLiteral("/dictionary.json")).array(), QJsonArray{QStringLiteral("Tovik")});
    EXPECT_EQ(readJson(exported.folder + QStringLiteral("/settings.json")).object().size(), 20);
    EXPECT_FALSE(QFile::exists(exported.folder + QStringLiteral("/server.json")));
    // The log itself is copied, so it is among the files.
    EXPECT_TRUE(logged(QStringLiteral(" files (without the server's part)")));

    Account signedOut;
    const auto again = finish(DataExporter::exportInto(parent.path(), storeWithOneDictation(), &signedOut));
    EXPECT_FALSE(again.withServer);
    EXPECT_NE(again.folder, exported.folder);
}

TEST(DataExporter, ServerPartIsAddedOrLeftOutWhenItFails)
{
    QTemporaryDir parent;
    const auto withServer = finish(DataExporter::exportInto(parent.path(), storeWithOneDictation(), [] {
        return Task<std::optional<QByteArray>>::ready(QByteArray(R"({"account":{"email":"a@b.c"}})"));
    }));
    EXPECT_TRUE(withServer.withServer);
    EXPECT_TRUE(readJson(withServer.folder + QStringLiteral("/server.json")).isObject());
    EXPECT_TRUE(QString::fromUtf8(readAll(withServer.folder + QStringLiteral("/README.txt"))).contains(QStringLiteral("From our server:\n")));

    const auto failed = finish(DataExporter::exportInto(parent.path(), storeWithOneDictation(), [] {
        return Task<std::optional<QByteArray>>::failed(std::make_exception_ptr(Error(QStringLiteral("HTTP 502: bad gateway"))));
    }));
    EXPECT_FALSE(failed.withServer);
    EXPECT_TRUE(logged(QStringLiteral("ERROR Export: server part failed: HTTP 502: bad gateway")));

    const auto nothing = finish(DataExporter::exportInto(parent.path(), storeWithOneDictation(),
                                                         [] { return Task<std::optional<QByteArray>>::ready(std::nullopt); }));
    EXPECT_FALSE(nothing.withServer);
}

TEST(DataExporter, WriterFailureReachesTheCaller)
{
    QTemporaryDir parent;
    const QString file = writeFile(parent.filePath(QStringLiteral("file")));
    const auto task = DataExporter::exportInto(file, storeWithOneDictation(), DataExporter::ServerPart());
    EXPECT_THROW(finish(task), DataExport::Failure);
}

TEST(DataExporter, RunAsksForAFolderAndRevealsTheExport)
{
    QTemporaryDir parent;
    Account account;
    FakePanel panel;
    auto store = storeWithOneDictation();
    EXPECT_EQ(finish(DataExporter::run(store, account, panel)).kind, DataExporter::Outcome::Kind::cancelled);
    EXPECT_EQ(panel.asked.title, QStringLiteral("Download your data"));
    EXPECT_EQ(panel.asked.message, QStringLiteral("Tovik makes a new folder here with your data in it."));
    EXPECT_EQ(panel.asked.prompt, QStringLiteral("Export Here"));
    EXPECT_EQ(panel.asked.startFolder, DataExporter::startFolder());
    EXPECT_TRUE(panel.revealed.isEmpty());

    panel.answer = parent.path();
    QStringList stages;
    const auto outcome = finish(DataExporter::run(store, account, panel, [&](const QString& s) { stages.append(s); }));
    ASSERT_EQ(panel.revealed.size(), 1);
    EXPECT_EQ(outcome, (DataExporter::Outcome{DataExporter::Outcome::Kind::exported, false, panel.revealed.first()}));
    EXPECT_TRUE(QFileInfo(panel.revealed.first()).isDir());
    EXPECT_EQ(stages, (QStringList{QStringLiteral("Choose a folder…"), QStringLiteral("Reading your history…"),
                                   QStringLiteral("Writing 1 dictations…")}));
}

// A fresh home has no Downloads folder: the panel starts in one that exists.
TEST(DataExporter, ThePanelStartsInAFolderThatExists)
{
    QTemporaryDir home;
    EnvGuard homeVar("HOME", home.path().toUtf8());
    EnvGuard dirs("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    EXPECT_EQ(DataExporter::startFolder(), home.path());
    QDir(home.path()).mkdir(QStringLiteral("Downloads"));
    EXPECT_EQ(DataExporter::startFolder(), home.path() + QStringLiteral("/Downloads"));
}

// A server that never answers holds the export only for its bound.
TEST(DataExporter, ASilentServerIsLeftOutAfterItsBound)
{
    QTemporaryDir parent;
    VirtualClock clock;
    ScopedClock scoped(clock);
    Continuation<std::optional<QByteArray>> never;
    const auto task = DataExporter::exportInto(parent.path(), storeWithOneDictation(), [never] { return never.task(); });
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(task.isDone());
    clock.advance(DataExporter::serverPartSeconds);
    const auto exported = finish(task);
    EXPECT_FALSE(exported.withServer);
    EXPECT_TRUE(QFileInfo::exists(exported.folder + QStringLiteral("/history.json")));
}

TEST(DataExporter, SettingsSummaryReadsLikeTheSettingsWindow)
{
    auto defaults = TovikSettings::defaults();
    auto summary = DataExporter::settingsSummary();
    EXPECT_EQ(summary.size(), 20);
    EXPECT_EQ(summary.value(QStringLiteral("Keep history")), QStringLiteral("Forever"));
    EXPECT_EQ(summary.value(QStringLiteral("Dictionary suggestions you put off")), QStringLiteral("None"));
    EXPECT_EQ(summary.value(QStringLiteral("Language on this Mac")), QStringLiteral("The computer's language"));
    EXPECT_EQ(summary.value(QStringLiteral("Talker profile you've seen")), QStringLiteral("Not yet"));
    EXPECT_EQ(summary.value(QStringLiteral("Open at login")), QStringLiteral("Off"));
    EXPECT_EQ(summary.value(QStringLiteral("Pill intro")), QStringLiteral("Rises from the dot"));

    const struct {
        qint64 days;
        const char* text;
    } history[] = {{-1, "Don't keep"}, {0, "Forever"}, {30, "30 days"}};
    for (const auto& h : history) {
        TovikSettings::setHistoryDays(h.days);
        EXPECT_EQ(DataExporter::settingsSummary().value(QStringLiteral("Keep history")), QLatin1String(h.text));
    }
    TovikSettings::setSuggestionsPutOff({{QStringLiteral("zed"), 2}, {QStringLiteral("alpha"), 1}});
    TovikSettings::setNoticeCorrections(true);
    TovikSettings::setContextAwareness(false);
    TovikSettings::setMicPreference(MicPreference::builtIn);
    TovikSettings::setMicDeviceUID(QStringLiteral("usb-1"));
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    TovikSettings::setLocalLanguage(QStringLiteral("de-DE"));
    defaults.setString(QStringLiteral("revealedProfile"), QStringLiteral("The Storyteller"));
    summary = DataExporter::settingsSummary();
    EXPECT_EQ(summary.value(QStringLiteral("Dictionary suggestions you put off")), QStringLiteral("alpha, zed"));
    EXPECT_EQ(summary.value(QStringLiteral("Notice your corrections")), QStringLiteral("Off"));
    EXPECT_EQ(summary.value(QStringLiteral("Microphone")), QStringLiteral("A chosen microphone"));
    EXPECT_EQ(summary.value(QStringLiteral("Dictation key")), QStringLiteral("Right Alt"));
    EXPECT_EQ(summary.value(QStringLiteral("Language on this Mac")), QStringLiteral("de-DE"));
    EXPECT_EQ(summary.value(QStringLiteral("Talker profile you've seen")), QStringLiteral("The Storyteller"));
    TovikSettings::setMicDeviceUID(std::nullopt);
    EXPECT_EQ(DataExporter::settingsSummary().value(QStringLiteral("Microphone")), QStringLiteral("Built-in"));
    defaults.removePersistentDomain();
}

TEST(ExportCommand, PrintsOnlyFailuresAndReturnsTheStatus)
{
    QTemporaryDir parent;
    const auto [status, printed] = capturingStdout([&] {
        return DataExporter::runFromCommandLine(
            {QStringLiteral("tovik"), QStringLiteral("--export-data"), parent.filePath(QStringLiteral("new/parent"))});
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(QDir(parent.filePath(QStringLiteral("new/parent"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    const QString file = writeFile(parent.filePath(QStringLiteral("regular-file")));
    const auto [failedStatus, failure] = capturingStdout([&] {
        return DataExporter::runFromCommandLine({QStringLiteral("tovik"), QStringLiteral("--export-data"), file});
    });
    EXPECT_EQ(failedStatus, 1);
    EXPECT_TRUE(failure.startsWith("Export failed: Couldn't create the folder ")) << failure.constData();

    const auto [usageStatus, usage] = capturingStdout(
        [&] { return DataExporter::runFromCommandLine({QStringLiteral("tovik"), QStringLiteral("--export-data")}); });
    EXPECT_EQ(usageStatus, 1);
    EXPECT_TRUE(usage.startsWith("Export failed: "));
}
