#pragma once

#include "core/concurrency/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <variant>

#include "core/text/dictionary_import.h"
#include "core/text/snippet.h"

// Snippets from a file, one a line: the cue in the first column, the text after it.
namespace tovik::SnippetImport {

constexpr qsizetype maxSnippets = 500;
constexpr qsizetype maxText = 4000;

// "Snippets hold up to 500." in the locale's number format.
QString fullLine(const QLocale& locale = QLocale());

struct Pair {
    QString trigger;
    QString text;
    bool operator==(const Pair&) const = default;
};

struct Plan {
    QList<Snippet> snippets;
    qint64 already = 0;
    qint64 overCap = 0;
    bool operator==(const Plan&) const = default;
};

std::variant<QList<Pair>, DictionaryImport::Failure> parse(const QByteArray& data);
Plan plan(const QList<Pair>& pairs, const QList<Snippet>& existing,
          const QDateTime& now = Clock::current().now());
// The stored list with the plan's snippets appended, as many as the cap still allows.
QList<Snippet> apply(const Plan& plan, const QList<Snippet>& existing);

} // namespace tovik::SnippetImport
