#include "core/providers/stt_mode.h"

namespace tovik {

QString toString(STTMode mode)
{
    return mode == STTMode::streaming ? QStringLiteral("streaming") : QStringLiteral("batch");
}

std::optional<STTMode> sttModeFromString(const QString& text)
{
    if (text == u"streaming")
        return STTMode::streaming;
    if (text == u"batch")
        return STTMode::batch;
    return std::nullopt;
}

} // namespace tovik
