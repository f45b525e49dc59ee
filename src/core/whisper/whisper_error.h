#pragma once

#include "core/error.h"

namespace tovik::whisper {

// A model file, a tokenizer file or an input the engine cannot use. The description is the
// sentence shown to the user and logged ("The speech model's file is damaged: ...").
class WhisperError final : public Error {
public:
    using Error::Error;
};

} // namespace tovik::whisper
