#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The program's one audio format: 16000 samples per second, one channel, 16-bit signed
// little-endian samples, no header. Pure helpers; safe from any thread.
namespace tovik::PCM {

inline constexpr int sampleRate = 16000;
inline constexpr int bytesPerSample = 2;

struct Decoded {
    QByteArray pcm;
    int sampleRate = 0;
    int channels = 1; // as the "fmt " chunk says; the samples are not split by channel

    bool operator==(const Decoded&) const = default;
};

// A 44-byte RIFF/WAVE header (16-bit mono at the given rate) followed by the bytes as
// given. Empty when the header cannot describe the audio (a negative rate, or more bytes
// than its 32-bit size fields hold).
QByteArray wav(const QByteArray& pcm, int sampleRate);
// The data chunk of a WAV file and the rate and channel count of a "fmt " chunk before it
// (16000 and 1 without one); nothing for bytes that are not a readable WAV file. The layout is trusted.
std::optional<Decoded> pcmFromWAV(const QByteArray& file);

// Seconds of audio; a trailing odd byte does not count.
double duration(const QByteArray& pcm, int sampleRate);
std::vector<std::int16_t> samples(const QByteArray& pcm);
// Each sample divided by 32768.
std::vector<float> floats(const QByteArray& pcm);
// Each value clamped to -1...1 and scaled by 32767 (so -32768 never occurs); NaN is 32767.
QByteArray dataFromFloats(std::span<const float> values);
// RMS level in dBFS, never below -100; -100 for no samples or silence.
float rmsDB(std::span<const float> values);

} // namespace tovik::PCM
