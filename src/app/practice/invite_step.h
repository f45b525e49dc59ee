#pragma once

#include "core/concurrency/life.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/task.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class Account;
namespace platform {
class Clipboard;
}

namespace ReferralLink {
// The user's invite link as shown (without "https://"), or none: signed out (no request
// made), or the backend's answer failed in any way. Never fails.
using Provider = std::function<Task<std::optional<QString>>(Account&)>;
Task<std::optional<QString>> provider(Account& account);
} // namespace ReferralLink

// The invite step on screen: the link once known (the public invite page until then),
// and the copy button's feedback. Lives as long as its screen; a pending load or reset
// does nothing once it has gone. Main thread only.
class InviteStep final : public QObject {
    Q_OBJECT
public:
    enum class Feedback { none, copied, failed };

    const std::optional<QString>& link() const { return m_link; }
    // The text the field shows: the link, or the public invite page.
    QString shown() const;
    Feedback feedback() const { return m_feedback; }

    // Asks `provider` once; its answer replaces the fallback.
    void load(Account& account, const ReferralLink::Provider& provider);
    // Puts "https://" and the shown text on the clipboard. "Copied" only when the
    // clipboard then holds it; a write that did not take says so instead. Either goes
    // back to "Copy" 1.6 s after its press.
    void copy(platform::Clipboard* clipboard);

    static constexpr double feedbackSeconds = 1.6;
    // The public invite page without "https://".
    static QString fallback();

Q_SIGNALS:
    void changed();

private:
    MainTask loading(Task<std::optional<QString>> task);

    std::optional<QString> m_link;
    Feedback m_feedback = Feedback::none;
    Life m_life;
};

} // namespace tovik
