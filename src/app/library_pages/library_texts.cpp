#include "app/library_pages/library_texts.h"

#include "core/text/unicode_text.h"

#include <QLocale>

namespace tovik::LibraryTexts {

QString count(qint64 n, const QString& singular, const QString& plural)
{
    if (n == 1)
        return QStringLiteral("1 ") + singular;
    return QLocale().toString(n) + u' ' + plural;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

QString trimmedQuery(const QString& query)
{
    qsizetype from = 0;
    qsizetype to = query.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(query.at(from)))
        ++from;
    while (to > from && blank(query.at(to - 1)))
        --to;
    return query.mid(from, to - from);
}

QString searchKey(const QString& text)
{
    return unicode::foldCase(unicode::stripDiacritics(text));
}

} // namespace tovik::LibraryTexts
