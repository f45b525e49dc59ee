#pragma once

#include "app/insertion/frontmost_context.h"
#include "core/cleanup/cleaner.h"
#include "core/providers/transcript.h"

#include <QByteArray>
#include <optional>

namespace tovik {

// What a capture sink receives instead of typed text.
struct CapturedDictation {
    QByteArray pcm; // the whole recording, 16 kHz mono 16-bit
    std::optional<Transcript> transcript;
    std::optional<Cleaner::Result> cleaned;
    AppContext context;
    std::optional<QString> error;
};

} // namespace tovik
