#pragma once

// What the History search benchmarks seen from outside share, whatever the display: the
// cases typed (the first letter of a rare pair, every first letter a-z into an empty field,
// phrases of common words a key at a time), what a key saw, the lines they print, and the
// sqlite3 shell's plain LIKE scan of each query beside them.

#include "desktop_accessibility.h"
#include "seen_on_screen.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <atspi/atspi.h>
#include <cstdio>

namespace tovik::bench::seen {

inline const QStringList kSearchPhrases{QStringLiteral("send the"), QStringLiteral("please send"),
                                        QStringLiteral("the meeting tomorrow")};

struct Key {
    double firstMs = -1;   // the first changed pixels of the list
    double settledMs = -1; // its last change before it held still
};

// The texts the bare program lists: the history's inserted texts, newest first.
inline bool exportTexts(const QString& history, const QString& to)
{
    QProcess shell;
    shell.setStandardOutputFile(to);
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-readonly"), history,
                 QStringLiteral("SELECT replace(insertedText, char(10), ' ') FROM dictation WHERE insertedText IS NOT NULL "
                                "ORDER BY createdAt DESC")});
    return shell.waitForFinished(60000) && shell.exitCode() == 0;
}

inline QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

// The shell's wall time of a run of `sql`.
inline double shellMs(const QString& history, const QString& sql)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-batch"), history});
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The plain LIKE scan of the query over the texts the search looks in, newest first, less
// the shell's own start; the best of three.
inline std::pair<double, int> shellLike(const QString& history, const QString& query)
{
    const QString pattern = quoted(QLatin1Char('%') + query + QLatin1Char('%'));
    const QString like = QStringLiteral("SELECT id, insertedText FROM dictation WHERE insertedText LIKE %1 OR rawText LIKE %1 "
                                        "OR cleanedText LIKE %1 ORDER BY createdAt DESC;\n")
                             .arg(pattern);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, shellMs(history, like) - shellMs(history, QStringLiteral("SELECT 1;\n")));
    QProcess count;
    count.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), history,
                                            QStringLiteral("SELECT count(*) FROM dictation WHERE insertedText LIKE %1 OR "
                                                           "rawText LIKE %1 OR cleanedText LIKE %1")
                                                .arg(pattern)});
    count.waitForFinished(60000);
    return {std::max(0.0, best), count.readAllStandardOutput().trimmed().toInt()};
}

inline QList<double> firsts(const QList<Key>& keys, int* unchanged = nullptr)
{
    QList<double> out;
    for (const Key& k : keys) {
        if (k.firstMs >= 0)
            out.append(k.firstMs);
        else if (unchanged)
            ++*unchanged;
    }
    return out;
}

// Where the bare program said its field and its list show ("field <x> <y>", "list <x> <y>
// <w> <h>").
struct BareSearch {
    QPoint field;
    std::optional<QRect> list;
};
inline BareSearch bareSearchSaid(const QByteArray& said)
{
    BareSearch out;
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 3 && w[0] == "field")
            out.field = QPoint(w[1].toInt(), w[2].toInt());
        if (w.size() == 5 && w[0] == "list")
            out.list = QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    }
    return out;
}

// case -> the keys of that case
using KeysSeen = QMap<QString, QList<Key>>;

// Types every case `rounds` times into both subjects (each with `name`, `clear()` and
// `type(QChar)`), turn about so that neither always goes first.
template <typename Subject>
void typeCases(Subject (&subjects)[2], int rounds, KeysSeen (&seen)[2])
{
    const auto note = [&](int who, const QString& key, const QString& what, const Key& k) {
        seen[who][key].append(k);
        std::fprintf(stderr, "%s %s \"%s\": first %.1f settled %.1f ms\n", qPrintable(subjects[who].name),
                     qPrintable(key), qPrintable(what), k.firstMs, k.settledMs);
    };
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < 2; ++i) {
            const int who = (i + round) % 2;
            Subject& s = subjects[who];
            s.clear();
            note(who, QStringLiteral("the first letter of a rare pair"), QStringLiteral("z"), s.type(u'z'));
            note(who, QStringLiteral("the rare pair's second letter"), QStringLiteral("zq"), s.type(u'q'));
            for (const QChar c : letters) {
                s.clear();
                note(who, QStringLiteral("any first letter"), QString(c), s.type(c));
            }
            for (const QString& phrase : kSearchPhrases) {
                s.clear();
                for (qsizetype k = 0; k < phrase.size(); ++k) {
                    const Key key = s.type(phrase[k]);
                    note(who, QStringLiteral("phrase keys"), phrase.left(k + 1), key);
                    if (k + 1 == phrase.size())
                        note(who, QStringLiteral("phrase \"") + phrase + u'"', phrase, key);
                }
            }
        }
}

// "search <case>: key to changed list ... (n unchanged) | bare Qt ... (m unchanged) | ratio ..."
// a case, then "shell <query>: plain LIKE scan ..." for the sqlite3 shell.
inline void printCases(const KeysSeen (&seen)[2], const QString& history)
{
    for (auto it = seen[0].cbegin(); it != seen[0].cend(); ++it) {
        int unchangedOurs = 0, unchangedTheirs = 0;
        const QList<double> ours50 = firsts(it.value(), &unchangedOurs);
        const QList<double> theirs50 = firsts(seen[1].value(it.key()), &unchangedTheirs);
        // A key that leaves the bare list as it was (the same rows) shows it nothing to time.
        const QString ratio = theirs50.isEmpty() || ours50.isEmpty()
                                  ? QStringLiteral("ratio none (the bare list did not change)")
                                  : QString::asprintf("ratio p50 %.2f p90 %.2f", percentile(ours50, 0.5) / percentile(theirs50, 0.5),
                                                      percentile(ours50, 0.9) / percentile(theirs50, 0.9));
        std::printf("search %s: key to changed list %s (%d unchanged) | bare Qt %s (%d unchanged) | %s\n",
                    qPrintable(it.key()), qPrintable(figures(ours50)), unchangedOurs,
                    theirs50.isEmpty() ? "none" : qPrintable(figures(theirs50)), unchangedTheirs, qPrintable(ratio));
    }
    for (const QString& query : QStringList{QStringLiteral("z"), QStringLiteral("e")} + kSearchPhrases) {
        const auto [ms, rows] = shellLike(history, query);
        std::printf("shell \"%s\": plain LIKE scan %.1f ms (%d rows)\n", qPrintable(query), ms, rows);
    }
}

} // namespace tovik::bench::seen
