#include <gtest/gtest.h>

#include "core/text/word_error_rate.h"

using namespace tovik;
using WER::Op;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
QStringList words(const char16_t* text) { return s(text).split(u' ', Qt::SkipEmptyParts); }
} // namespace

TEST(WordErrorRate, Normalize)
{
    const std::pair<const char16_t*, QStringList> cases[] = {
        {u"", {}},
        {u"?!, ...", {}},
        {u"Um, I\u2019m   done...", {QStringLiteral("um"), QStringLiteral("i'm"), QStringLiteral("done")}},
        {u"-- ... '", {}},
        {u"'quoted' end.", {QStringLiteral("quoted"), QStringLiteral("end")}},
        {u"well-known 3.5", {QStringLiteral("well-known"), QStringLiteral("3.5")}},
        {u"Hello\u2014world", {QStringLiteral("hello"), QStringLiteral("world")}},
        {u"Caf\u00E9", {s(u"caf\u00E9")}},
        {u"a\U0001F600b", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"and/or", {QStringLiteral("and"), QStringLiteral("or")}},
        {u"me@x.org.", {QStringLiteral("me@x.org")}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WER::normalize(s(text), false), expected) << s(text).toStdString();
    EXPECT_EQ(WER::normalize(s(u"Um, I\u2019m done UM like"), true),
              (QStringList{QStringLiteral("i'm"), QStringLiteral("done"), QStringLiteral("like")}));
}

TEST(WordErrorRate, AlignmentTieBreaks)
{
    struct Case {
        const char16_t* ref;
        const char16_t* hyp;
        QList<Op> ops;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"), x = QStringLiteral("x");
    const Case cases[] = {
        {u"a a", u"a", {Op::removed(a), Op::matched(a)}},
        {u"a b", u"b a", {Op::substituted(a, b), Op::substituted(b, a)}},
        {u"a b c", u"a c", {Op::matched(a), Op::removed(b), Op::matched(c)}},
        {u"a b", u"a x b", {Op::matched(a), Op::inserted(x), Op::matched(b)}},
        {u"the cat sat", u"cat sat the",
         {Op::removed(QStringLiteral("the")), Op::matched(QStringLiteral("cat")), Op::matched(QStringLiteral("sat")),
          Op::inserted(QStringLiteral("the"))}},
        {u"", u"a", {Op::inserted(a)}},
        {u"a b", u"", {Op::removed(a), Op::removed(b)}},
        {u"", u"", {}},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(WER::align(words(tc.ref), words(tc.hyp)).ops, tc.ops) << s(tc.ref).toStdString();
}

TEST(WordErrorRate, CountsAndRate)
{
    const auto shifted = WER::compute(s(u"the cat sat"), s(u"cat sat the"), false);
    EXPECT_EQ(shifted.errors(), 2);
    EXPECT_EQ(shifted.deletions(), 1);
    EXPECT_EQ(shifted.insertions(), 1);
    EXPECT_DOUBLE_EQ(shifted.rate(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(WER::align({}, {}).rate(), 0.0);
    EXPECT_DOUBLE_EQ(WER::align({}, {QStringLiteral("a")}).rate(), 1.0);
    EXPECT_DOUBLE_EQ(WER::align({QStringLiteral("a"), QStringLiteral("b")}, {}).rate(), 1.0);
    EXPECT_DOUBLE_EQ(WER::compute(s(u"a"), s(u"x y z"), false).rate(), 3.0);
    // Canonically equivalent spellings match.
    EXPECT_EQ(WER::compute(s(u"caf\u00E9"), s(u"cafe\u0301"), false).errors(), 0);
}

TEST(Stats, Percentile)
{
    EXPECT_EQ(Stats::percentile({3, 1, 2}, 50), 2.0);
    EXPECT_EQ(Stats::percentile({1, 2}, 50), 1.5);
    for (double p : {0.0, 37.0, 100.0})
        EXPECT_EQ(Stats::percentile({5}, p), 5.0);
    EXPECT_FALSE(Stats::percentile({}, 50));
    EXPECT_EQ(Stats::percentile({1, 2, 3}, 250), 3.0);
    EXPECT_EQ(Stats::percentile({1, 2, 3}, -5), 1.0);
}
