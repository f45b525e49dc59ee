#pragma once

// What the page-switch benchmarks seen from outside share, whatever the display: the
// sections pressed and in which order, where the page lies in the window, what a press saw,
// and the lines they print.

#include "seen_on_screen.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <cstdio>
#include <cstring>

namespace tovik::bench::seen {

inline const QStringList kPageOrder{QStringLiteral("History"),    QStringLiteral("Insights"), QStringLiteral("Cabinet"),
                                    QStringLiteral("Dictionary"), QStringLiteral("Snippets"), QStringLiteral("Style"),
                                    QStringLiteral("Command Mode"), QStringLiteral("Home")};

// The sidebar's width in both programs: what lies right of it is the page.
constexpr int kSidebarWidth = 249;
// A page is settled when no pixel of it changed for this long; a page that moves for ever
// (an animation) is cut at the cap.
constexpr double kPageQuietMs = 500;
constexpr double kPageSettleCapMs = 3000;

struct Seen {
    double firstMs = -1;   // the first changed pixels of the page
    double settledMs = -1; // the last change before the page held still
    QRect lastChange;      // where the last change was, in the page
};

// Where two pictures of one area (rows of `stride` bytes, four a pixel) differ.
inline QRect changedBox(const QByteArray& a, const QByteArray& b, int stride)
{
    QRect box;
    const int rows = int(a.size() / stride);
    for (int y = 0; y < rows && a.size() == b.size(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constData() + qsizetype(y) * stride);
        const auto* rb = reinterpret_cast<const quint32*>(b.constData() + qsizetype(y) * stride);
        if (std::memcmp(ra, rb, size_t(stride)) == 0)
            continue;
        int first = 0, last = stride / 4 - 1;
        while (ra[first] == rb[first])
            ++first;
        while (ra[last] == rb[last])
            --last;
        box |= QRect(first, y, last - first + 1, 1);
    }
    return box;
}

inline QList<double> firstChanges(const QList<Seen>& seen)
{
    QList<double> out;
    for (const Seen& s : seen)
        out.append(s.firstMs < 0 ? kPageSettleCapMs : s.firstMs);
    return out;
}

inline QList<double> settledChanges(const QList<Seen>& seen)
{
    QList<double> out;
    for (const Seen& s : seen)
        out.append(s.settledMs < 0 ? kPageSettleCapMs : s.settledMs);
    return out;
}

// One line a press on standard error, for a look at the spread.
inline void notePress(int round, const QString& who, const QString& section, const Seen& seen)
{
    std::fprintf(stderr, "round %d %s %s: first %.1f settled %.1f ms (the last change at %d,%d %dx%d)\n", round, qPrintable(who),
                 qPrintable(section), seen.firstMs, seen.settledMs, seen.lastChange.x(), seen.lastChange.y(),
                 seen.lastChange.width(), seen.lastChange.height());
}

// "switch <page>: first change ... | bare Qt ... | ratio p50 R p90 S; settled ... | bare Qt ..."
// a page, then the same over all of them ("switch all").
inline void printSwitches(const QMap<QString, QList<Seen>>& ours, const QMap<QString, QList<Seen>>& theirs)
{
    const auto line = [](const QString& page, const QList<Seen>& a, const QList<Seen>& b) {
        const QList<double> fa = firstChanges(a), fb = firstChanges(b);
        std::printf("switch %s: first change %s | bare Qt %s | ratio p50 %.2f p90 %.2f; settled %s | bare Qt %s\n",
                    qPrintable(page), qPrintable(figures(fa)), qPrintable(figures(fb)),
                    percentile(fa, 0.5) / percentile(fb, 0.5), percentile(fa, 0.9) / percentile(fb, 0.9),
                    qPrintable(figures(settledChanges(a))), qPrintable(figures(settledChanges(b))));
    };
    QList<Seen> all[2];
    for (const QString& page : kPageOrder) {
        all[0] += ours.value(page);
        all[1] += theirs.value(page);
        line(page, ours.value(page), theirs.value(page));
    }
    line(QStringLiteral("all"), all[0], all[1]);
}

// The bare programs' "section <name> <x> <y>" lines: where each section's row shows in
// their window.
inline QMap<QString, QPoint> saidSections(const QByteArray& said)
{
    QMap<QString, QPoint> out;
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 4 && words.first() == "section")
            out.insert(QString::fromUtf8(words.mid(1, words.size() - 3).join(' ')),
                       QPoint(words.at(words.size() - 2).toInt(), words.last().toInt()));
    }
    return out;
}

} // namespace tovik::bench::seen
