#pragma once

#include "app/main_window/main_model.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "fakes/fake_spell_checker.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace tovik::test {

// A dictation `minutesAgo` old with `words` words of inserted text (none for -1).
inline DictationRecord dictation(int minutesAgo, int words, std::optional<QString> mode = std::nullopt)
{
    DictationRecord record(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), 3.0, true);
    if (words >= 0) {
        QStringList parts;
        for (int i = 0; i < words; ++i)
            parts.append(QStringLiteral("word"));
        record.insertedText = parts.join(u' ');
    }
    record.mode = std::move(mode);
    return record;
}

// A main model over an in-memory history, with fake permissions, clipboard and name, and
// the settings emptied before each test; `scenario` is handed to each model made.
class MainModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        store = std::make_shared<DictationStore>();
    }
    void TearDown() override
    {
        model.reset();
        TovikSettings::defaults().removePersistentDomain();
    }

    MainModel::Services services()
    {
        MainModel::Services s;
        s.microphoneAuthorized = [this] { return microphone.load(); };
        s.accessibilityTrusted = [this] { return trusted.load(); };
        s.clipboard = &clipboard;
        s.spellChecker = std::make_shared<FakeSpellChecker>();
        s.fullName = [this] { return fullName; };
        s.loadComputed = loadComputed;
        s.scenario = std::make_shared<const RenderScenario>(scenario);
        return s;
    }

    MainModel& makeModel()
    {
        model = std::make_unique<MainModel>(store, account, services());
        return *model;
    }

    // Waits for the load under way (and any started since) to publish.
    bool waitLoaded()
    {
        bool done = false;
        model->whenLoaded([&done](MainModel&) { done = true; });
        return waitUntil([&] { return done; });
    }

    void insert(const DictationRecord& record) { store->insert(record); }
    // The talker profile needs its words spread over three days: one dictation a day.
    void insertOverThreeDays(int wordsEach)
    {
        for (int day = 0; day < 3; ++day)
            insert(dictation(5 + day * 1440, wordsEach));
    }

    std::shared_ptr<DictationStore> store;
    Account account;
    platform::InMemoryClipboard clipboard;
    std::atomic<bool> microphone{true};
    std::atomic<bool> trusted{true};
    QString fullName = QStringLiteral("Tamsel Orlin");
    std::function<void(quint64)> loadComputed;
    // What the next model made shows in place of live state (the live program's by default).
    RenderScenario scenario;
    std::unique_ptr<MainModel> model;
};

} // namespace tovik::test
