#include "app/probe/probe_arguments.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tovik::ProbeArguments {

std::optional<QString> option(const QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments[at + 1];
}

std::optional<qint32> parsePid(const std::optional<QString>& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!value || !number.match(*value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong parsed = value->toLongLong(&ok);
    if (!ok || parsed < std::numeric_limits<qint32>::min() || parsed > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(parsed);
}

double delay(const std::optional<QString>& value, double fallback)
{
    if (!value)
        return fallback;
    bool ok = false;
    const double parsed = value->toDouble(&ok);
    // A value that is not a number, or too large to be meant, waits the default.
    return ok && std::isfinite(parsed) && parsed < 1e6 ? parsed : fallback;
}

QString slug(const QString& text)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString out = text.toLower();
    out.replace(others, QStringLiteral("-"));
    while (out.startsWith(u'-'))
        out.remove(0, 1);
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

QString expandHome(const QString& path)
{
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString cut(const QString& text, qsizetype limit)
{
    qsizetype end = std::min(text.size(), std::max<qsizetype>(limit, 0));
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

} // namespace tovik::ProbeArguments
