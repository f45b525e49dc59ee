#pragma once

#include <QStringList>
#include <optional>

namespace tovik {

// The options of one request or stream.
struct STTOptions {
    // Words the engine should favour: the user's vocabulary.
    QStringList keyterms;
    // Language hints (codes); the program passes "en" and "es".
    QStringList languages;
    // Samples per second of the PCM handed to the engine; the program always passes 16000.
    int sampleRate = 0;
    // The microphone recording it (empty: not known), for engines that adapt to the input.
    QString microphone;

    bool operator==(const STTOptions&) const = default;
};

// When a stream's finish happened, in uptime seconds (Clock::uptime()), for the latency timeline.
struct STTFinishTiming {
    // The connection became ready to take audio.
    std::optional<double> ready;
    // The message that ends the audio was sent.
    std::optional<double> sent;
    // The first reply arrived after `sent`.
    std::optional<double> firstByte;

    bool operator==(const STTFinishTiming&) const = default;
};

} // namespace tovik
