#include <gtest/gtest.h>

#include "core/providers/deepgram_provider.h"

using namespace tovik;

TEST(DeepgramKeyterms, SelectionCases)
{
    using L = QStringList;
    EXPECT_EQ(DeepgramProvider::limitKeyterms({QStringLiteral("Acme, acme;ACME"), QStringLiteral("acme")}),
              L{QStringLiteral("Acme")});
    EXPECT_EQ(DeepgramProvider::limitKeyterms({QStringLiteral("  New \u00a0  York \n")}), L{QStringLiteral("New York")});
    EXPECT_EQ(DeepgramProvider::limitKeyterms({QStringLiteral(" ,;\n "), QString()}), L{});
    EXPECT_EQ(DeepgramProvider::limitKeyterms({}), L{});

    // A phrase too costly for the budget is skipped; cheaper ones after it still fit.
    EXPECT_EQ(DeepgramProvider::limitKeyterms({QString(1500, u'x'), QStringLiteral("tiny")}),
              L{QStringLiteral("tiny")});

    L many;
    for (int i = 0; i < 150; ++i)
        many.append(QString::number(i));
    EXPECT_EQ(DeepgramProvider::limitKeyterms(many), many.mid(0, 100));

}

TEST(DeepgramQuery, EncodingAndIdentity)
{
    EXPECT_EQ(DeepgramProvider::encodeQuery({{QStringLiteral("keyterm"), QStringLiteral("New York")},
                                             {QStringLiteral("keyterm"), QStringLiteral("R&D")},
                                             {QStringLiteral("keyterm"), QStringLiteral("caf\u00e9")}}),
              QStringLiteral("keyterm=New%20York&keyterm=R%26D&keyterm=caf%C3%A9"));
    EXPECT_EQ(DeepgramProvider::encodeQuery({}), QString());

    const DeepgramProvider multi(QStringLiteral("nova-3"), QStringLiteral("multi"), false, 100, 6);
    EXPECT_EQ(multi.id(), QStringLiteral("deepgram/nova-3-multi"));
    EXPECT_EQ(multi.displayName(), QStringLiteral("Deepgram nova-3 multilingual"));
    EXPECT_TRUE(multi.supportsStreaming());
    EXPECT_TRUE(multi.supportsBatch());
    EXPECT_FALSE(multi.warmURL());
    const DeepgramProvider english(QStringLiteral("nova-3"), QStringLiteral("en"), false, std::nullopt, 6);
    EXPECT_EQ(english.id(), QStringLiteral("deepgram/nova-3-en"));
    EXPECT_EQ(english.displayName(), QStringLiteral("Deepgram nova-3 (en)"));

    const STTOptions options{{QStringLiteral("Acme"), QStringLiteral("New York")}, {QStringLiteral("en")}, 16000};
    EXPECT_EQ(multi.streamingURL(options).query(QUrl::FullyEncoded),
              QStringLiteral("model=nova-3&language=multi&encoding=linear16&sample_rate=16000&channels=1"
                             "&smart_format=true&filler_words=true&interim_results=false&endpointing=100"
                             "&keyterm=Acme&keyterm=New%20York"));
    EXPECT_EQ(english.streamingURL(options).query(QUrl::FullyEncoded),
              QStringLiteral("model=nova-3&language=en&encoding=linear16&sample_rate=16000&channels=1"
                             "&smart_format=true&filler_words=true&interim_results=false"
                             "&keyterm=Acme&keyterm=New%20York"));
    EXPECT_EQ(multi.batchURL(options).query(QUrl::FullyEncoded),
              QStringLiteral("model=nova-3&language=multi&smart_format=true&filler_words=true"
                             "&keyterm=Acme&keyterm=New%20York"));
    EXPECT_EQ(multi.streamingURL(options).path(), QStringLiteral("/v1/listen"));
}
