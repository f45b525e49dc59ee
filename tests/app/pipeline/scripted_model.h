#pragma once

#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_provider.h"
#include "core/concurrency/task_context.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

namespace tovik::test {

// A language model in the test: answers every request with its script, and keeps what it
// was sent. A reply of "!" followed by a text fails with that text.
class ScriptedModel final : public CleanupProvider {
public:
    struct Request {
        QString system;
        QString user;
    };

    QString id() const override { return QStringLiteral("openai/scripted"); }
    QString provider() const override { return QStringLiteral("openai"); }
    QString model() const override { return QStringLiteral("scripted-model"); }

    CleanupOutput clean(const QString& system, const QString& user, qint64) const override
    {
        QString reply;
        {
            std::lock_guard lock(m_lock);
            m_requests.append({system, user});
            reply = m_replies.isEmpty() ? m_default : m_replies.takeFirst();
        }
        // A held request waits until it is let go or cancelled, as a slow server would.
        struct Ended {
            std::atomic<int>& count;
            ~Ended() { ++count; }
        } ended{m_ended};
        while (m_hold.load()) {
            this_task::checkCancellation();
            QThread::msleep(2);
        }
        if (reply.startsWith(u'!'))
            throw CleanupError::badResponse(reply.mid(1));
        CleanupOutput out;
        out.text = reply;
        out.provider = provider();
        out.model = model();
        return out;
    }

    void reply(const QString& text)
    {
        std::lock_guard lock(m_lock);
        m_replies.append(text);
    }
    void replyByDefault(const QString& text)
    {
        std::lock_guard lock(m_lock);
        m_default = text;
    }
    QList<Request> requests() const
    {
        std::lock_guard lock(m_lock);
        return m_requests;
    }
    void hold(bool held) { m_hold = held; }
    // Requests that have ended, answered or not.
    int ended() const { return m_ended.load(); }

private:
    mutable std::mutex m_lock;
    mutable QList<Request> m_requests;
    mutable QStringList m_replies;
    QString m_default = QStringLiteral("A scripted reply.");
    std::atomic<bool> m_hold{false};
    mutable std::atomic<int> m_ended{0};
};

} // namespace tovik::test
