#pragma once

#include "core/store/dictation_record.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// The kind of app a dictation's words went into.
enum class AppCategory { messages, email, aiChats, code, notes, other };

// A category's words and dictations in a stretch of history, and its share of the words.
struct CategoryShare {
    AppCategory category = AppCategory::other;
    int words = 0;
    int dictations = 0;
    double share = 0;
    bool operator==(const CategoryShare&) const = default;
};

namespace AppCategories {

const QList<AppCategory>& allCases();
QString rawValue(AppCategory category); // "messages", "email", "aiChats", "code", "notes", "other"
std::optional<AppCategory> fromRawValue(const QString& text);
QString label(AppCategory category); // "Messages", "Emails", ...

// App identifiers, exact: the macOS bundle identifiers and, beside them, the WM_CLASS
// names and desktop-file ids of the same apps on Linux.
const QHash<QString, AppCategory>& bundles();
const QSet<QString>& browsers();
// Keyword lists in testing order; keywords are lower case and match as whole words.
const QList<std::pair<AppCategory, QStringList>>& keywords();

// A browser is judged by its window title, any other app by its identifier or its name.
AppCategory of(const std::optional<QString>& bundleID, const std::optional<QString>& appName,
               const std::optional<QString>& windowTitle);
// `text` is already lower case.
std::optional<AppCategory> match(const QString& text);

} // namespace AppCategories

namespace InsightsEngine {

// Words per category, `other` last, then most words first; empty without any words.
QList<CategoryShare> categories(const QList<DictationRecord>& records);
struct RecordDigest;
QList<CategoryShare> categories(const QList<const RecordDigest*>& records);

} // namespace InsightsEngine

} // namespace tovik
