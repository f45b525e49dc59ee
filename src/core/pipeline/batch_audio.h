#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovik::BatchAudio {

// A whole recording as the batch roads (the recovery run, the on-device fall-back, the
// retry queue) hand it to a speech engine: with its long silences cut (VAD::compact,
// padding 0.3 s, pauses of at most 1.5 s), except for the on-device engine. That one
// finds the speech itself and gains nothing from the cut, while a quiet sentence the
// detector hears as a pause would be lost to it.
QByteArray forEngine(const QByteArray& pcm, const std::optional<QString>& engineID);

} // namespace tovik::BatchAudio
