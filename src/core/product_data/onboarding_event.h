#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovik {

// One step of onboarding that the user reached, chose in or finished.
struct OnboardingEvent {
    QDateTime at;
    QString step; // at most 40 characters
    QString event; // "shown", "choice" or "finished"
    std::optional<QString> detail; // at most 60 characters
    double seconds = 0; // since onboarding began in this run, to one decimal

    bool operator==(const OnboardingEvent&) const = default;
};

// File form: "at" in seconds since 2001-01-01 UTC; "detail" left out when absent.
QJsonObject toJson(const OnboardingEvent& event);
std::optional<OnboardingEvent> onboardingEventFromJson(const QJsonValue& value);
// Upload form: "at" as ISO 8601 UTC with whole seconds, "detail" null when absent.
QJsonObject uploadRow(const OnboardingEvent& event);

// ISO 8601 internet date-time in UTC, whole seconds ("2026-03-01T09:30:00Z").
QString uploadDate(const QDateTime& date);

} // namespace tovik
