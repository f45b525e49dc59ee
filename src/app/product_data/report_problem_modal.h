#pragma once

#include "app/design/modal_actions.h"
#include "app/design/toast.h"
#include "core/concurrency/task.h"
#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Account;

// What a problem report is about: one dictation, or general feedback.
struct ReportTarget {
    std::optional<DictationRecord> dictation; // none for feedback

    static ReportTarget feedback() { return {}; }
    static ReportTarget about(DictationRecord record) { return {std::move(record)}; }
    // "feedback", or "dictation-" and the record's id (-1 without one).
    QString id() const;
    bool operator==(const ReportTarget&) const = default;
};

// Sends a report: the trimmed text and the dictation it is about. Fails when the
// report could not be sent. (The account's sendFeedback.)
using FeedbackSender = std::function<Task<void>(const QString& text, const std::optional<DictationRecord>& dictation)>;

// The texts of the modal for a target.
struct ReportTexts {
    QString title;
    QString intro;
    QString placeholder;
    QString thanks;
    static ReportTexts of(const ReportTarget& target);
};

// The modal's state: the text being written, a send in flight, the failure line.
// Main thread only.
class ReportProblemModel : public std::enable_shared_from_this<ReportProblemModel> {
public:
    static inline const QString failureText = QStringLiteral("Couldn't send. Check your connection and try again.");

    ReportProblemModel(ReportTarget target, FeedbackSender sender);

    const ReportTarget target;
    QString message;
    bool busy = false;
    std::optional<QString> error;
    bool focused = false;

    // Not busy, and something besides white space was written.
    bool canSend() const;
    // Sends the trimmed text once; on success dismisses and raises the thank-you toast,
    // on failure keeps the text and shows the failure line.
    void send(const design::DismissModalAction& dismiss, const design::ShowToastAction& toast);

    // Called on the main thread after every change made outside a view's binding.
    std::function<void()> onChange;

private:
    FeedbackSender m_sender;
};

// The problem-report modal: a report about one dictation, or general feedback.
struct ReportProblemModal {
    // The box opens with `preset` (a render's) in it, else empty.
    ReportProblemModal(ReportTarget target, FeedbackSender sender, std::optional<QString> preset = std::nullopt);
    // Sends through the account (kept weakly): its sendFeedback.
    ReportProblemModal(Account& account, ReportTarget target);

    std::shared_ptr<ReportProblemModel> model;

    ui::View body() const;
};

} // namespace tovik
