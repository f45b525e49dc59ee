#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tovik::AudioFile {

// Thrown when an audio file cannot be read or is in a form we do not read.
class ReadError final : public Error {
public:
    explicit ReadError(const QString& text)
        : Error(text)
    {
    }
};

// The rates a microphone gives. Outside them the header alone would decide the
// resampler's memory and time, so such files are refused.
inline constexpr int lowestRate = 8000;
inline constexpr int highestRate = 192000;

// Any WAV file we can read as 16 kHz mono float samples in -1...1 (channels averaged,
// converted in one pass when the file has another rate). Throws ReadError.
std::vector<float> loadMono16k(const QString& path);
// The same for the bytes of such a file; `name` is for the error's text.
std::vector<float> mono16k(const QByteArray& bytes, const QString& name);

} // namespace tovik::AudioFile
