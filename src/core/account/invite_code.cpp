#include "core/account/invite_code.h"

#include "core/account/url_items.h"
#include "core/brand/brand.h"
#include "core/error_text.h"
#include "core/text/linux_reading.h"

#include <QUrlQuery>
#include <array>

namespace tovik::InviteCode {

namespace {

struct Refusal {
    const char16_t* word;
    const char16_t* text;
};

// In order: the first word found in the error's text wins.
constexpr std::array refusals{
    Refusal{u"email_in_use", u"That email already has a Tovik account. Leave it empty, or sign in with email."},
    Refusal{u"invalid_code", u"That code didn't work. Check it, or ask for a new one."},
    Refusal{u"own_code", u"That's your own invite. Send it to a friend."},
    Refusal{u"mac_used", u"Invites are for Macs new to Tovik. You can still sign in with email."},
    Refusal{u"not_new", u"Invites are for new accounts. Yours is already set up."},
    Refusal{u"already", u"You already joined with an invite."},
    Refusal{u"busy", u"That invite has had a busy day. Try again tomorrow."},
    Refusal{u"update_required", u"Update Tovik to use this invite."},
};

qsizetype codePoints(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

QString normalized(const QString& code)
{
    QString kept;
    for (const char32_t point : code.toUpper().toUcs4()) {
        if (QChar::isLetterOrNumber(point))
            kept += QString::fromUcs4(&point, 1);
    }
    return kept;
}

std::optional<Kind> kind(const QString& code)
{
    const qsizetype length = codePoints(normalized(code));
    if (length == personalLength)
        return Kind::personal;
    if (length == adminLength)
        return Kind::admin;
    return std::nullopt;
}

QString pretty(const QString& code)
{
    const QList<uint> points = normalized(code).toUcs4();
    QString text;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += u' ';
        const char32_t point = points[i];
        text += QString::fromUcs4(&point, 1);
    }
    return text;
}

QUrl link(const QString& code)
{
    QUrl url = Brand::invitePageURL();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("c"), normalized(code));
    url.setQuery(query);
    return url;
}

QString displayLink(const QUrl& link)
{
    return link.toString(QUrl::FullyEncoded).remove(QStringLiteral("https://"));
}

std::optional<QString> code(const QUrl& link)
{
    if (link.scheme() != u"tovik" || link.host() != u"invite")
        return std::nullopt;
    for (const auto& [name, value] : queryItems(link.query(QUrl::FullyEncoded))) {
        if (name != u"c" && name != u"code")
            continue;
        if (!value)
            return std::nullopt;
        const QString code = normalized(*value);
        const qsizetype length = codePoints(code);
        if (length == personalLength || length == adminLength)
            return code;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> message(const QString& errorDescription)
{
    for (const Refusal& refusal : refusals) {
        if (errorDescription.contains(QString::fromUtf16(refusal.word)))
            return LinuxReading::of(QString::fromUtf16(refusal.text));
    }
    return std::nullopt;
}

std::optional<QString> message(const std::exception_ptr& error)
{
    return message(errorText(error));
}

} // namespace tovik::InviteCode
