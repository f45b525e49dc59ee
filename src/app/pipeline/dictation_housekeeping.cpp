#include "app/pipeline/dictation_controller.h"

#include "core/error_text.h"
#include "core/log/log_scrub.h"

#include "app/pipeline/app_notifications.h"
#include "core/concurrency/clock.h"
#include "core/insights/calendar.h"
#include "core/log/log.h"
#include "core/pipeline/retry_queue.h"
#include "core/seals/badge_book.h"
#include "core/seals/badges.h"
#include "core/seals/seal_row.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/store/kept_audio.h"

#include <QFileInfo>

namespace tovik {

namespace {

// Removes the files of deleted dictations, only inside the program's audio folders. With
// `keepRetries`, audio waiting in the retry queue stays: the user was told it is saved,
// and the queue deletes it itself once its retry has succeeded or been given up.
void removeAudio(const QStringList& paths, bool keepRetries)
{
    const QString retries = QFileInfo(RetryQueue::folder()).canonicalFilePath();
    for (const QString& path : paths) {
        if (keepRetries && !retries.isEmpty() && QFileInfo(path).canonicalPath() == retries)
            continue;
        try {
            KeptAudio::remove(path);
        } catch (const Error&) {
            // Left for the next run; nothing is shown.
        }
    }
}

// Records the seals the dictations earned, so that deleting them keeps the seals.
void recordSeals(const QList<BadgeState>& states)
{
    const DefaultsStore defaults = TovikSettings::defaults();
    BadgeBook book = BadgeBook::load(defaults);
    book.record(states, Clock::current().now());
    book.save(defaults);
}

} // namespace

void DictationController::pasteLast()
{
    std::optional<QString> text = m_lastInsertedText;
    if (!text && m_store) {
        try {
            if (const auto record = m_store->lastInserted())
                text = record->insertedText;
        } catch (const std::exception&) {
            text.reset();
        }
    }
    if (!text || text->isEmpty()) {
        m_sounds->play(Sounds::Kind::error);
        return;
    }
    const Inserter::Target target = m_inserter->inspect();
    const LifeToken life = m_life;
    MainThread::post([this, life, text = *text, target] {
        if (!life.expired())
            pasteAgain(text, target);
    });
}

MainTask DictationController::pasteAgain(QString text, Inserter::Target target)
{
    const LifeToken life = m_life;
    bool shown = false;
    auto inserting = onMain(m_inserter->insert(text, target, false, {}, [this, &shown] {
        m_pill.show(PillState::of(PillState::Kind::inserted), 0.8);
        shown = true;
    }), life);
    const Inserter::Mode outcome = co_await inserting;
    if (outcome == Inserter::Mode::pasted) {
        if (!shown)
            m_pill.show(PillState::of(PillState::Kind::inserted), 0.8);
    } else {
        m_inserter->copyToClipboard(text);
        m_pill.show(PillState::copied(m_inserter->pasteKeyHint()), 2.5);
    }
}

void DictationController::applyRetention()
{
    const qint64 days = TovikSettings::historyDays();
    if (days == 0 || !m_store)
        return;
    const QDateTime now = Clock::current().now();
    const QDateTime cutOff = days > 0 ? now.addSecs(-days * 86400) : now.addSecs(-120);
    const std::shared_ptr<DictationStore> store = m_store;
    Task<void>::run([store, cutOff, days] {
        bool old = true;
        try {
            old = store->hasDictations(cutOff);
        } catch (const std::exception&) {
            old = true; // secure the seals first
        }
        if (old) {
            QList<SealRow> all;
            try {
                all = SealRows::read(*store, -1);
            } catch (const std::exception&) {
                return; // no dictation is deleted before its seals are recorded
            }
            const QList<BadgeState> states = Badges::evaluateRows(all, Clock::current().now(), Calendar());
            Continuation<void> recorded;
            MainThread::post([states, recorded] {
                recordSeals(states);
                recorded.resume();
            });
            recorded.task().await();
        }
        QStringList paths;
        try {
            paths = store->deleteOlder(cutOff);
        } catch (const std::exception&) {
            paths.clear();
        }
        removeAudio(paths, true);
        if (!paths.isEmpty())
            Log::info(QStringLiteral("Retention: deleted audio for ") + QString::number(paths.size())
                      + QStringLiteral(" dictations older than ") + QString::number(days) + QStringLiteral(" days"));
    });
}

void DictationController::deleteAllHistory(std::function<void(std::optional<QString>)> done)
{
    const std::shared_ptr<DictationStore> store = m_store;
    const LifeToken life = m_life;
    Task<void>::run([this, life, store, done] {
        std::optional<QList<BadgeState>> states;
        if (store) {
            try {
                states = Badges::evaluateRows(SealRows::read(*store, -1), Clock::current().now(), Calendar());
            } catch (const std::exception&) {
                states.reset();
            }
        }
        MainThread::post([this, life, store, states, done] {
            if (states)
                recordSeals(*states);
            QStringList paths;
            std::optional<QString> failure;
            if (!store)
                failure = QStringLiteral("no history is open");
            else {
                try {
                    paths = store->deleteAll();
                } catch (const std::exception& e) {
                    failure = errorText(e);
                }
            }
            if (failure) {
                // Nothing was deleted: the store's transaction rolled back.
                Log::error(QStringLiteral("Delete all history failed: ") + LogScrub::scrub(*failure));
                if (done)
                    done(failure);
                return;
            }
            removeAudio(paths, false);
            if (!life.expired()) {
                m_retries->removeAll();
                m_lastInsertedText.reset();
            }
            TovikSettings::setSuggestionsPutOff({});
            Log::info(QStringLiteral("Deleted all history"));
            AppNotifications::post(AppNotifications::dictationSaved);
            if (done)
                done(std::nullopt);
        });
    });
}

} // namespace tovik
