#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace tovik::whisper {

struct DecodeResult;

// The encoder frames of a window cut to the audio: two per 640 samples (20 ms) and a margin of
// 128 (2.56 s), at least 256 (5.12 s), at most the full window's 1500.
int cutWindowFrames(std::size_t samples);

// How many tokens a decode may give: the context left after the prompt and, when
// `capByLength`, no more than six a second of audio and ten.
int tokenCap(std::size_t samples, int promptLength, int context, bool capByLength);

// The text's length over its zlib-compressed length: a decode that repeats compresses well.
double compressionRatio(const QByteArray& utf8);

// How many tokens at the end only repeat a run of six or more that stands before them (the
// decoder began its sentence again after the end of the audio, once or until its cap), else
// 0: the copies are dropped, which costs nothing, where a decode again on the full window
// costs a second.
std::size_t repeatAtEnd(std::span<const int> tokens);

// Whether the decode has just said its sentence again: the last token ends a sentence and
// the tokens end in a copy of the stretch before them that holds a word (`isWord`). Such a
// decode on a cut window is stopped there; a run said twice inside a sentence ("one, two,
// three, one, two, three, four") is not, as more may follow it, nor a run of punctuation
// (". . . ."), which is the decoder lost, not a sentence said again.
bool saidAgainAfterItsEnd(std::span<const int> tokens, const std::function<bool(int)>& endsSentence,
                          const std::function<bool(int)>& isWord);

// Drops the copies repeatAtEnd() finds from `tokens` when they are its sentence said again:
// they hold a word and what stays ends a sentence. Returns whether the decode still counts as
// one that ran to its cap (`hitCap`): one that only said its sentence again did not lose its
// way; one that ran on in punctuation or in a loop inside a word ("old-s-s-y-y-y") did, and
// the full window decides.
bool dropRepeatAtEnd(std::vector<int>& tokens, bool hitCap, const std::function<bool(int)>& endsSentence,
                     const std::function<bool(int)>& isWord);

// Whether the decode ends in a whole sentence said twice in a row, however short ("Go forward
// ten meters. Go forward ten meters."): the second copy follows the first's end, and the first
// stands at the start or after another sentence's end. Too short for dropRepeatAtEnd() to
// judge it the decoder's loop after the audio's end, it may be the speaker's own ("Go left.
// Go left."): the full window tells them apart.
bool endsInASentenceSaidTwice(std::span<const int> tokens, const std::function<bool(int)>& endsSentence,
                              const std::function<bool(int)>& isWord);

// Whether a run of six tokens or more comes twice in a row.
bool repeatsItself(std::span<const int> tokens);

// Whether a decode on a cut window looks like the decoder lost its way: it ran to the cap,
// repeated itself (a run said twice, or text that compresses too well), or was unsure of speech it found there. Such a decode is made again on the
// full window.
bool needsFullWindow(const DecodeResult& result, bool hitCap);

} // namespace tovik::whisper
