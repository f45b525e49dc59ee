#include "core/update/manifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace tovik::AppUpdate {

Manifest::Manifest(int64_t build, std::optional<QString> sha256, const QUrl& manifestURL)
    : build(build)
    , sha256(std::move(sha256))
    , zipURL(archiveURL(manifestURL, build))
{
}

std::optional<Manifest> Manifest::parse(const QByteArray& bytes, const QUrl& manifestURL)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue build = object.value(QStringLiteral("build"));
    if (!build.isDouble())
        return std::nullopt;
    const double number = build.toDouble();
    // Integral, at least 1, and within what a double holds exactly.
    if (!(number >= 1) || number > 9007199254740992.0 || std::floor(number) != number)
        return std::nullopt;
    std::optional<QString> sha256;
    const QJsonValue digest = object.value(QStringLiteral("sha256"));
    if (digest.isString())
        sha256 = digest.toString().toLower();
    return Manifest(int64_t(number), sha256, manifestURL);
}

int64_t parseBuild(const QString& text)
{
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    if (text.at(0) == u'+' || text.at(0) == u'-')
        i = 1;
    if (i == text.size())
        return 0;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return 0;
    }
    bool ok = false;
    // QString::toLongLong takes the sign itself and reports overflow.
    const qlonglong value = (text.at(0) == u'+' ? text.mid(1) : text).toLongLong(&ok, 10);
    return ok ? int64_t(value) : 0;
}

QUrl archiveURL(const QUrl& manifestURL, int64_t build)
{
    QUrl url = manifestURL;
    QString path = url.path();
    path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (path.isEmpty())
        path = QStringLiteral("/");
    url.setPath(path + QStringLiteral("Tovik-") + QString::number(build) + QStringLiteral(".zip"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace tovik::AppUpdate
