#include "core/whisper/decode_guards.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovik::whisper {
namespace {

TEST(DecodeGuards, ASentenceBegunAgainAfterItsEndIsARepeat)
{
    const std::vector<int> sentence = {5842, 339, 6405, 257, 517, 716, 3420, 2415, 11, 339, 1244, 13};
    std::vector<int> twice = sentence;
    twice.insert(twice.end(), sentence.begin(), sentence.end());
    std::vector<int> apart = sentence;
    apart.insert(apart.end(), {314, 1101, 13});
    apart.insert(apart.end(), sentence.begin(), sentence.end());
    struct Case {
        const char* name;
        std::vector<int> tokens;
        bool repeats;
    };
    const Case cases[] = {
        {"one sentence", sentence, false},
        {"the sentence twice in a row", twice, true},
        {"the sentence again after another", apart, false},
        {"a short phrase said twice (\"very, very\")", {845, 11, 845, 11, 922, 13}, false},
        {"a run of six said twice", {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}, true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repeatsItself(c.tokens), c.repeats);
    }
    EXPECT_EQ(repeatAtEnd(twice), sentence.size());
    EXPECT_EQ(repeatAtEnd(apart), 0u);
    EXPECT_EQ(repeatAtEnd(sentence), 0u);
    std::vector<int> looping = twice;
    looping.insert(looping.end(), sentence.begin(), sentence.begin() + 5);
    EXPECT_EQ(repeatAtEnd(looping), sentence.size() + 5) << "to the cap, ending mid-sentence";
    std::vector<int> thenMore = twice;
    thenMore.push_back(13);
    EXPECT_EQ(repeatAtEnd(thenMore), 0u) << "a repeat inside is the full window's to judge";
}

TEST(DecodeGuards, ADecodeStopsOnceItSaysItsSentenceAgain)
{
    constexpr int fullStop = 13;
    constexpr int spacedStop = 764; // " ."
    const auto endsSentence = [](int token) { return token == fullStop || token == spacedStop; };
    const auto isWord = [](int token) { return token != fullStop && token != spacedStop && token != 11; };
    const std::vector<int> sentence = {679, 373, 407, 281, 2801, 12, 6381, 29813, 1862, 582, fullStop};
    std::vector<int> twice = sentence;
    twice.insert(twice.end(), sentence.begin(), sentence.end());
    EXPECT_TRUE(saidAgainAfterItsEnd(twice, endsSentence, isWord));
    EXPECT_FALSE(saidAgainAfterItsEnd(std::vector<int>(twice.begin(), twice.end() - 1), endsSentence, isWord))
        << "not yet at its end";
    EXPECT_FALSE(saidAgainAfterItsEnd(sentence, endsSentence, isWord));
    const std::vector<int> counting = {530, 11, 734, 11, 1115, 11, 530, 11, 734, 11, 1115, 11};
    EXPECT_FALSE(saidAgainAfterItsEnd(counting, endsSentence, isWord)) << "a run said twice inside a sentence goes on";
    EXPECT_FALSE(saidAgainAfterItsEnd({}, endsSentence, isWord));
    std::vector<int> lost = sentence;
    lost.insert(lost.end(), 12, spacedStop);
    EXPECT_FALSE(saidAgainAfterItsEnd(lost, endsSentence, isWord)) << "\". . . .\" is the decoder lost, not a sentence";
}

TEST(DecodeGuards, ADecodeThatOnlyLoopedToItsCapKeepsItsFirstCopy)
{
    const auto isWord = [](int token) { return token != 13 && token != 764 && token != 12; };
    const auto endsSentence = [](int token) { return token == 13 || token == 764; };
    const std::vector<int> sentence = {679, 373, 407, 281, 2801, 12, 6381, 29813, 1862, 582, 13};
    std::vector<int> looped = sentence;
    looped.insert(looped.end(), sentence.begin(), sentence.end());
    looped.insert(looped.end(), sentence.begin(), sentence.begin() + 6);
    EXPECT_FALSE(dropRepeatAtEnd(looped, true, endsSentence, isWord)) << "no longer a decode that ran away";
    EXPECT_EQ(looped, sentence);

    std::vector<int> ranAway = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(dropRepeatAtEnd(ranAway, true, endsSentence, isWord));
    EXPECT_EQ(ranAway.size(), 10u);
    std::vector<int> stopped = sentence;
    EXPECT_FALSE(dropRepeatAtEnd(stopped, false, endsSentence, isWord));
    EXPECT_EQ(stopped, sentence);
    // A run of punctuation to the cap stays a decode that lost its way: the full window decides.
    std::vector<int> lost = sentence;
    lost.insert(lost.end(), 40, 764);
    EXPECT_TRUE(dropRepeatAtEnd(lost, true, endsSentence, isWord));
    EXPECT_EQ(lost.size(), sentence.size() + 40);
    // So does a loop inside a word ("old-s-s-y-y-y…"): what stays would not end a sentence.
    std::vector<int> stutter = {679, 373, 407, 281, 1468};
    for (int i = 0; i < 12; ++i)
        stutter.insert(stutter.end(), {12, 88});
    const std::size_t stutterSize = stutter.size();
    EXPECT_TRUE(dropRepeatAtEnd(stutter, true, endsSentence, isWord));
    EXPECT_EQ(stutter.size(), stutterSize);
}

TEST(DecodeGuards, AShortSentenceSaidTwiceAtTheEndGoesToTheFullWindow)
{
    constexpr int stop = 13;
    const auto endsSentence = [](int token) { return token == stop; };
    const auto isWord = [](int token) { return token != stop && token != 11; };
    // " Go forward 10 meters." is five tokens: too short for the repeat of six to see it.
    const std::vector<int> sentence = {1514, 2651, 838, 10700, stop};
    std::vector<int> twice = sentence;
    twice.insert(twice.end(), sentence.begin(), sentence.end());
    std::vector<int> afterAnother = {314, 1101, stop};
    afterAnother.insert(afterAnother.end(), twice.begin(), twice.end());
    struct Case {
        const char* name;
        std::vector<int> tokens;
        bool saidTwice;
    };
    const Case cases[] = {
        {"a short sentence twice", twice, true},
        {"twice after another sentence", afterAnother, true},
        {"said once", sentence, false},
        {"the second copy not yet at its end", std::vector<int>(twice.begin(), twice.end() - 1), false},
        {"the end of a sentence said again (\"I said no. No.\")", {314, 531, 645, stop, 645, stop}, false},
        {"a run of full stops", {1514, stop, stop, stop, stop}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(endsInASentenceSaidTwice(c.tokens, endsSentence, isWord), c.saidTwice);
    }
}

} // namespace
} // namespace tovik::whisper
