#pragma once

#include "core/concurrency/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "core/text/fix_rule.h"

// Brings words (and, from a second column, fix rules) from a text or comma-separated
// file into the Dictionary: parse, plan for review, apply. The file readers here also
// serve the snippet import.
namespace tovik::DictionaryImport {

enum class Failure { tooLarge, unreadable, empty };

struct Parsed {
    QStringList words;
    QList<FixRule> rules;
    qint64 skipped = 0;
    bool operator==(const Parsed&) const = default;
};

struct Plan {
    QStringList words;
    QList<FixRule> rules;
    qint64 already = 0;
    qint64 skipped = 0;
    qint64 overCap = 0;
    bool isEmpty() const { return words.isEmpty() && rules.isEmpty(); }
    bool operator==(const Plan&) const = default;
};

constexpr qsizetype maxBytes = 3 * 1024 * 1024;
constexpr qsizetype maxWords = 1000;
constexpr qsizetype maxRules = 500;
const QStringList& headers();

// Reads at most maxBytes + 1 bytes whatever size the file claims, so an oversized file
// is told apart without being read whole; unreadable when it cannot be opened.
std::variant<QByteArray, Failure> readFile(const QString& path);

std::variant<Parsed, Failure> parse(const QByteArray& data, const QString& fileName,
                                    const QDateTime& now = Clock::current().now());
Plan plan(const Parsed& parsed, const QStringList& dictionary, const QList<FixRule>& rules,
          const QDateTime& now = Clock::current().now());

// The stored dictionary and fix rules after a plan: the plan's words in front of the
// dictionary, its rules (last first) in front of the kept rules. The caps are checked
// again, since the stored lists may have grown since the plan was made.
struct Applied {
    QStringList dictionary;
    QList<FixRule> rules;
    bool operator==(const Applied&) const = default;
};
Applied apply(const Plan& plan, const QStringList& dictionary, const QList<FixRule>& rules);

std::optional<QString> decode(const QByteArray& data);
QChar separator(const QString& text);
QList<QStringList> csvRows(const QString& text, QChar separator);
std::optional<QString> clean(const QString& raw);
Parsed parseCSV(const QString& text, const QDateTime& now = Clock::current().now());
Parsed parseLines(const QString& text);

} // namespace tovik::DictionaryImport
