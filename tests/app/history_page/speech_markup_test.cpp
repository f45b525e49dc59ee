#include "app/history_page/highlight.h"
#include "app/history_page/speech_markup.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using SpeechMarkup::Kind;
using SpeechMarkup::Piece;

DictationRecord spoken(const QString& heard, const std::optional<QString>& written)
{
    DictationRecord r(QDateTime::currentDateTime(), 3, true);
    r.rawText = heard;
    r.cleanedText = written;
    return r;
}

TEST(SpeechMarkup, DroppedRunsBecomeFillersOrChangesOfMind)
{
    // clang-format off
    const struct { const char* heard; const char* written; std::vector<Piece> pieces; int fillers; int changes; } cases[] = {
        {"um so we go", "So we go.",
         {{u"um"_qs, Kind::filler}, {u"so"_qs, Kind::kept}, {u"we"_qs, Kind::kept}, {u"go"_qs, Kind::kept}}, 1, 0},
        {"meet at four no five", "Meet at five.",
         {{u"meet"_qs, Kind::kept}, {u"at"_qs, Kind::kept}, {u"four no"_qs, Kind::changed}, {u"five"_qs, Kind::kept}}, 0, 1},
        {"we should you know leave", "We should leave.",
         {{u"we"_qs, Kind::kept}, {u"should"_qs, Kind::kept}, {u"you know"_qs, Kind::filler}, {u"leave"_qs, Kind::kept}}, 1, 0},
        {"go um actually uh home", "Go home.",
         {{u"go"_qs, Kind::kept}, {u"um"_qs, Kind::filler}, {u"actually"_qs, Kind::changed}, {u"uh"_qs, Kind::filler}, {u"home"_qs, Kind::kept}}, 2, 1},
        {"see you at three thirty", "See you at 3:30.",
         {{u"see"_qs, Kind::kept}, {u"you"_qs, Kind::kept}, {u"at"_qs, Kind::kept}, {u"three"_qs, Kind::kept}, {u"thirty"_qs, Kind::kept}}, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto diff = SpeechMarkup::diff(spoken(QString::fromUtf8(c.heard), QString::fromUtf8(c.written)));
        ASSERT_TRUE(diff) << c.heard;
        EXPECT_EQ(diff->pieces, c.pieces) << c.heard;
        EXPECT_EQ(diff->fillers, c.fillers) << c.heard;
        EXPECT_EQ(diff->changes, c.changes) << c.heard;
    }
    EXPECT_FALSE(SpeechMarkup::diff(spoken({}, QStringLiteral("x"))));
    EXPECT_FALSE(SpeechMarkup::diff(spoken(QStringLiteral("hello"), std::nullopt)));
}

TEST(SpeechMarkup, PaceAndPauseMarks)
{
    const auto w = [](double s, double e) { return TranscriptWord{QStringLiteral("w"), {}, s, e, {}, {}}; };
    EXPECT_FALSE(SpeechMarkup::wordsPerMinute({w(0, 0.5), w(0.75, 1)}));
    EXPECT_EQ(SpeechMarkup::wordsPerMinute({w(0, 0.5), w(0.75, 1), w(1.25, 1.5)}), 120);
    EXPECT_FALSE(SpeechMarkup::wordsPerMinute({w(0, 0.25), w(1.75, 2), w(2.25, 2.5)}));

    DictationRecord r = spoken(QStringLiteral("one two"), QStringLiteral("one two"));
    r.setWords({{QStringLiteral("one"), {}, 0.5, 1.0, 0.4, {}}, {QStringLiteral("two"), {}, 1.7, 2.0, 0.9, {}}});
    const ui::StyledText marked = SpeechMarkup::attributed(r);
    EXPECT_EQ(marked.plain(), QStringLiteral("one  \u23F8 0.7s  two"));
    EXPECT_EQ(marked.runs().front().underline, ui::LineStyle::Dotted);
    EXPECT_EQ(SpeechMarkup::fillerCount(spoken(QStringLiteral("um like uh so"), {})), 2);
}

TEST(Highlight, MarksEveryMatchIgnoringCaseAndAccents)
{
    using Ranges = QList<std::pair<qsizetype, qsizetype>>;
    // clang-format off
    const struct { const char* text; const char* query; Ranges ranges; } cases[] = {
        {"OK, ok and Ok.", "ok", {{0, 2}, {4, 6}, {11, 13}}},
        {"résumé",         "e",  {{1, 2}, {5, 6}}},
        {"aaaa",           "aa", {{0, 2}, {2, 4}}},
        {"aaa",            "aa", {{0, 2}}},
        {"a b",            " ",  {{1, 2}}},
        {"Café",           "cafe", {{0, 4}}},
        {"Zoë ZOË zoe",    "zoe", {{0, 3}, {4, 7}, {8, 11}}},
        {"nothing",        "zz", {}},
        {"text",           "",   {}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(Highlight::matches(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.ranges) << c.text << " / " << c.query;
    // Decomposed accents still match, on whole characters.
    EXPECT_EQ(Highlight::matches(QStringLiteral("cafe\u0301!"), QStringLiteral("caf\u00E9")), (Ranges{{0, 5}}));
    const ui::StyledText marked = Highlight::marked(QStringLiteral("Call the office, then call back"), QStringLiteral("call"));
    int tinted = 0;
    for (const ui::TextRun& run : marked.runs())
        tinted += run.background ? 1 : 0;
    EXPECT_EQ(tinted, 2);
}

} // namespace
} // namespace tovik::test
