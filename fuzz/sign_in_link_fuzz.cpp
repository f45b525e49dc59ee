// A link handed to the program ("tovik:" from a browser, a page or another launch), read as
// the shell and the account read it: the items of a sign-in callback and the code of an
// invite. Neither reader fails on any text; a code it finds is a whole invite code; and the
// log line written for a link it does not know stays one line, however the link is made.
#include "fuzz_support.h"

#include "core/account/auth_client.h"
#include "core/account/invite_code.h"
#include "core/log/log_line.h"
#include "core/log/log_scrub.h"

#include <QUrl>

namespace {

bool isOneLine(const QString& logged)
{
    const QByteArray line = tovik::formatLogLine(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), tovik::LogLevel::info,
                                                 tovik::LogScrub::scrubWhole(logged));
    return line.indexOf('\n') == line.size() - 1 && !line.contains('\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QUrl url(text, QUrl::StrictMode);
    // Every piece of the query and of the fragment is read as it comes.
    (void)AuthClient::callbackItems(url);
    if (const std::optional<QString> code = InviteCode::code(url)) {
        fuzz::require(InviteCode::kind(*code).has_value());
        fuzz::require(InviteCode::normalized(*code) == *code);
    }
    fuzz::require(isOneLine(QStringLiteral("Unknown link: ") + url.toString(QUrl::FullyEncoded)));
    fuzz::require(isOneLine(text));
    return 0;
}
