#pragma once

#include "app/design/toast.h"
#include "core/account/account.h"
#include "core/account/admin_report.h"
#include "core/concurrency/main_task.h"
#include "ui/view/view.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// The administrators' list of problem reports, inside the invite sheet: one row per
// report (when, what kind, from which app and whom, the message, what was said and
// written), each marked valid with a button. Fetched once per instance. Main thread only.
class ReportsAdminView final : public QObject {
    Q_OBJECT
public:
    // `shown` (a render's) is the list shown instead of fetching it.
    ReportsAdminView(Account& account, std::function<void()> onBack,
                     std::optional<QList<AdminReport>> shown = std::nullopt, QObject* parent = nullptr);

    const QList<AdminReport>& reports() const { return m_reports; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    std::optional<qint64> busy() const { return m_busy; }

    ui::View body();
    // The fetch; the page runs it once when it first comes on screen.
    Task<void> load(bool isSnapshot = false);
    // Marks one report valid and says how it went.
    Task<void> mark(const AdminReport& report, const design::ShowToastAction& showToast);

    // The caption line: date, kind, app and sender, joined by "  ·  ".
    static QString meta(const AdminReport& report);

Q_SIGNALS:
    void changed();

private:
    MainTask loading(Continuation<void> result);
    MainTask marking(Continuation<void> result, qint64 id, design::ShowToastAction showToast);
    ui::View content();
    ui::View row(const AdminReport& report, bool last);
    ui::View state(const AdminReport& report);

    Account& m_account;
    std::function<void()> m_onBack;
    QList<AdminReport> m_reports;
    bool m_loading;
    // The list was given (a render's): it is never fetched.
    bool m_shown = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_busy;
    bool m_started = false;
    Life m_life;
};

} // namespace tovik
