#pragma once

#include "core/cleanup/cleanup_provider.h"
#include "core/concurrency/task.h"

#include <QList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tovik::test {

// Stands for the dictation's network probe: a task-local value the requests must inherit.
inline const TaskLocal<QString> dictationLabel;

// A provider whose every call waits until the test answers it (or the call is cancelled),
// so that tests decide which request answers when.
class ScriptedProvider final : public CleanupProvider {
public:
    struct Call {
        QString system;
        QString user;
        qint64 maxOutputTokens = 0;
        Continuation<CleanupOutput> answer;
        CancelToken token;
        std::optional<QString> label; // dictationLabel as the call saw it
    };

    QString id() const override { return QStringLiteral("scripted/model"); }
    QString provider() const override { return QStringLiteral("scripted"); }
    QString model() const override { return QStringLiteral("model"); }

    CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const override
    {
        Continuation<CleanupOutput> answer;
        const CancelToken token = this_task::token();
        token.onCancel([answer] { answer.resumeThrowing(Cancelled()); });
        {
            std::lock_guard guard(m_mutex);
            m_calls.append({system, user, maxOutputTokens, answer, token, dictationLabel.value()});
        }
        m_changed.notify_all();
        return answer.task().await();
    }

    // Waits in real time until at least `count` calls arrived.
    bool waitForCalls(int count) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_calls.size() >= count; });
    }

    int callCount() const
    {
        std::lock_guard guard(m_mutex);
        return int(m_calls.size());
    }

    Call call(int index) const
    {
        std::lock_guard guard(m_mutex);
        return m_calls.at(index);
    }

    static CleanupOutput output(const QString& text)
    {
        CleanupOutput out;
        out.text = text;
        out.provider = QStringLiteral("scripted");
        out.model = QStringLiteral("model");
        out.total = 0.5;
        return out;
    }

    void answer(int index, const QString& text) const { call(index).answer.resume(output(text)); }

    template <class E>
    void fail(int index, E error) const
    {
        call(index).answer.resumeThrowing(std::move(error));
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable QList<Call> m_calls;
};

} // namespace tovik::test
