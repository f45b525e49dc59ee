#pragma once

#include "core/error.h"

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

// Any WAV file we can read as 16 kHz mono float samples in -1...1 (channels averaged,
// converted in one pass when the file has another rate). Throws ReadError.
std::vector<float> loadMono16k(const QString& path);

} // namespace tovik::AudioFile
