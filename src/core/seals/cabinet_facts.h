#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "core/store/dictation_record.h"

namespace tovik {

class Calendar;
class DictationStore;

// What the cabinet shows of the history's rewards: a receipt and a note fact per earned
// seal, the books passed with the dictation that passed each, the words said day by day
// and the recent pace. One plain value, computed in one pass; pure and callable from any
// thread.
struct CabinetFacts {
    // The dictation behind a seal or a book, told in one line.
    struct Receipt {
        QString label; // "The proof", or "Word 1,000" for a book
        QString text;
        bool quoted = false; // the user's own words
        std::optional<QString> app;
        std::optional<QDateTime> at;

        // "Slack · Mar 5, 3:42 PM"; none when neither part is there.
        std::optional<QString> meta() const;
        // "Slack · 3:42 PM".
        std::optional<QString> shortMeta() const;
        bool operator==(const Receipt&) const = default;
    };
    struct Book {
        Milestone book;
        QDateTime at;
        Receipt receipt;
        bool operator==(const Book&) const = default;
    };
    struct NoteFact {
        QString strong; // shown emphasised
        QString rest; // follows directly
        bool operator==(const NoteFact&) const = default;
    };
    struct Day {
        QDateTime day; // start of the day
        qint64 words = 0; // all-time words at its end
        bool operator==(const Day&) const = default;
    };

    QHash<QString, Receipt> receipts;
    QHash<QString, NoteFact> noteFacts;
    QList<Book> books;
    QList<Day> curve;
    std::optional<QDateTime> firstDay;
    qint64 words = 0;
    std::optional<double> pacePerDay;

    bool operator==(const CabinetFacts&) const = default;

    static CabinetFacts compute(const QList<DictationRecord>& records, const QList<BadgeState>& states,
                                const QDateTime& now, const Calendar& calendar);
    // Of the newest `limit` records, those compute() counts (with an inserted text), each
    // with only what it reads: the time, the app, the length and the inserted text. Whole
    // records of the full history are hundreds of megabytes of texts and timings it never
    // looks at, and their freed heap stayed with the program. May throw as the store does.
    static QList<DictationRecord> read(DictationStore& store, int limit);
    // The day the all-time count should reach `target` at the recent pace; none without a
    // pace or once reached.
    std::optional<QDateTime> eta(qint64 target, const QDateTime& now, const Calendar& calendar) const;
    // All-time words at the end of that date's day, as the curve knows it.
    qint64 wordsBy(const QDateTime& date, const Calendar& calendar) const;

    // --- The text layer of the receipts -------------------------------------------------
    // White-space pieces trimmed of punctuation and symbols; pieces left empty still count.
    static QStringList tokens(const std::optional<QString>& text);
    static qint64 wordsIn(const QList<const DictationRecord*>& done, const QDateTime& firstDay,
                          const QDateTime& lastDay, const Calendar& calendar);
    static std::optional<QString> sentence(int wordIndex, const QString& text);
    static std::optional<QString> sentence(const Badge& seal, const QString& text);
    static std::optional<QString> spanishSentence(const QString& text);
    static QString excerpt(const QString& text);
    static QString days(const QDateTime& first, const QDateTime& last, int n, const Calendar& calendar);
    struct ThreeApps {
        QStringList apps; // oldest first
        qint64 minutes = 0;
    };
    static std::optional<ThreeApps> threeApps(const DictationRecord* endingWith,
                                              const QList<const DictationRecord*>& done);
    static QString when(const QDateTime& time, const QDateTime& now, const Calendar& calendar);

    static std::optional<Receipt> receipt(const Badge& seal, const DictationRecord* record, const QDateTime& at,
                                          const QList<const DictationRecord*>& done, const Calendar& calendar);
    static std::optional<NoteFact> noteFact(const Badge& seal, const DictationRecord* record, const QDateTime& at,
                                            const QList<const DictationRecord*>& done, const QDateTime& now,
                                            const Calendar& calendar);

    // Locale texts in the calendar's zone: "Mar 5", "3:42 PM".
    static QString monthDay(const QDateTime& when, const Calendar& calendar);
    static QString shortTime(const QDateTime& when, const Calendar& calendar);
};

} // namespace tovik
