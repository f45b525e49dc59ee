#include "core/net/stt_error.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(STTErrorTest, DescriptionsAndPayloads)
{
    struct Case {
        STTError error;
        STTError::Kind kind;
        QString description;
    };
    const Case cases[] = {
        {STTError::missingAPIKey(QStringLiteral("Deepgram")), STTError::Kind::missingAPIKey,
         QStringLiteral("Missing API key for Deepgram")},
        {STTError::http(401, QStringLiteral("Unauthorized")), STTError::Kind::http,
         QStringLiteral("HTTP 401: Unauthorized")},
        {STTError::protocolError(QStringLiteral("No HTTP response")), STTError::Kind::protocolError,
         QStringLiteral("Protocol error: No HTTP response")},
        {STTError::connectionClosed(QStringLiteral("1011 boom")), STTError::Kind::connectionClosed,
         QStringLiteral("Connection closed: 1011 boom")},
        {STTError::timeout(), STTError::Kind::timeout, QStringLiteral("Timed out")},
        {STTError::cancelled(), STTError::Kind::cancelled, QStringLiteral("Cancelled")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.description(), c.description);
        EXPECT_STREQ(c.error.what(), c.description.toUtf8().constData());
    }
    EXPECT_EQ(STTError::http(503, {}).status(), 503);
}

TEST(STTErrorTest, HttpDescriptionShowsAtMost300CharactersOfTheBody)
{
    const QString exact(300, QLatin1Char('a'));
    EXPECT_EQ(STTError::http(500, exact).description(), QStringLiteral("HTTP 500: ") + exact);

    // Each "e" + combining acute is one character of two code units; the cut keeps it whole.
    QString accented;
    for (int i = 0; i < 301; ++i)
        accented += QStringLiteral("e\u0301");
    const STTError error = STTError::http(500, accented);
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 500: ") + accented.left(600));
    EXPECT_EQ(error.text(), accented);
}

} // namespace
} // namespace tovik
