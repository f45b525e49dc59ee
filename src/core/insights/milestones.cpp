#include "core/insights/milestones.h"

namespace tovik::Milestones {

const QList<Milestone>& shelf()
{
    // clang-format off
    static const QList<Milestone> books = {
        {272,     QStringLiteral("The Gettysburg Address"), QStringLiteral("Abraham Lincoln"),      QStringLiteral("1863")},
        {1100,    QStringLiteral("The Raven"),              QStringLiteral("Edgar Allan Poe"),      QStringLiteral("1845")},
        {2100,    QStringLiteral("The Tell-Tale Heart"),    QStringLiteral("Edgar Allan Poe"),      QStringLiteral("1843")},
        {6000,    QStringLiteral("The Yellow Wallpaper"),   QStringLiteral("Charlotte Perkins Gilman"), QStringLiteral("1892")},
        {22000,   QStringLiteral("The Metamorphosis"),      QStringLiteral("Franz Kafka"),          QStringLiteral("1915")},
        {29000,   QStringLiteral("A Christmas Carol"),      QStringLiteral("Charles Dickens"),      QStringLiteral("1843")},
        {47000,   QStringLiteral("The Great Gatsby"),       QStringLiteral("F. Scott Fitzgerald"),  QStringLiteral("1925")},
        {80000,   QStringLiteral("Paradise Lost"),          QStringLiteral("John Milton"),          QStringLiteral("1667")},
        {122000,  QStringLiteral("Pride and Prejudice"),    QStringLiteral("Jane Austen"),          QStringLiteral("1813")},
        {206000,  QStringLiteral("Moby-Dick"),              QStringLiteral("Herman Melville"),      QStringLiteral("1851")},
        {587000,  QStringLiteral("War and Peace"),          QStringLiteral("Leo Tolstoy"),          QStringLiteral("1869")},
        {1267000, QStringLiteral("In Search of Lost Time"), QStringLiteral("Marcel Proust"),        QStringLiteral("1927")},
    };
    // clang-format on
    return books;
}

std::optional<Milestone> newlyPassed(qint64 words, qint64 seen)
{
    std::optional<Milestone> found;
    for (const Milestone& book : shelf())
        if (book.words > seen && book.words <= words)
            found = book;
    return found;
}

} // namespace tovik::Milestones
