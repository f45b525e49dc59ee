#include "core/account/url_items.h"

#include <QUrl>

namespace tovik {

namespace {

QString decoded(QStringView part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

QList<std::pair<QString, std::optional<QString>>> queryItems(const QString& encodedQuery)
{
    QList<std::pair<QString, std::optional<QString>>> items;
    for (const QStringView piece : QStringView(encodedQuery).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            items.append({decoded(piece), std::nullopt});
        else
            items.append({decoded(piece.left(equals)), decoded(piece.mid(equals + 1))});
    }
    return items;
}

} // namespace tovik
