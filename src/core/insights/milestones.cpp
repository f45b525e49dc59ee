#include "core/insights/milestones.h"

namespace tovik::Milestones {

using namespace Qt::StringLiterals;

const QList<Milestone>& shelf()
{
    static const QList<Milestone> books{
        {272, u"The Gettysburg Address"_s, u"Abraham Lincoln"_s, u"1863"_s},
        {1100, u"The Raven"_s, u"Edgar Allan Poe"_s, u"1845"_s},
        {2100, u"The Tell-Tale Heart"_s, u"Edgar Allan Poe"_s, u"1843"_s},
        {6000, u"The Yellow Wallpaper"_s, u"Charlotte Perkins Gilman"_s, u"1892"_s},
        {22000, u"The Metamorphosis"_s, u"Franz Kafka"_s, u"1915"_s},
        {29000, u"A Christmas Carol"_s, u"Charles Dickens"_s, u"1843"_s},
        {47000, u"The Great Gatsby"_s, u"F. Scott Fitzgerald"_s, u"1925"_s},
        {80000, u"Paradise Lost"_s, u"John Milton"_s, u"1667"_s},
        {122000, u"Pride and Prejudice"_s, u"Jane Austen"_s, u"1813"_s},
        {206000, u"Moby-Dick"_s, u"Herman Melville"_s, u"1851"_s},
        {587000, u"War and Peace"_s, u"Leo Tolstoy"_s, u"1869"_s},
        {1267000, u"In Search of Lost Time"_s, u"Marcel Proust"_s, u"1927"_s},
    };
    return books;
}

QList<Milestone> passed(qint64 words)
{
    QList<Milestone> books;
    for (const Milestone& book : shelf())
        if (book.words <= words)
            books.append(book);
    return books;
}

std::optional<Milestone> next(qint64 words)
{
    for (const Milestone& book : shelf())
        if (book.words > words)
            return book;
    return std::nullopt;
}

std::optional<Milestone> newlyPassed(qint64 words, qint64 seen)
{
    std::optional<Milestone> highest;
    for (const Milestone& book : shelf())
        if (seen < book.words && book.words <= words)
            highest = book;
    return highest;
}

double progress(qint64 words)
{
    const std::optional<Milestone> upcoming = next(words);
    if (!upcoming)
        return 1.0;
    const QList<Milestone> done = passed(words);
    const double last = done.isEmpty() ? 0.0 : double(done.last().words);
    return (double(words) - last) / (double(upcoming->words) - last);
}

} // namespace tovik::Milestones
