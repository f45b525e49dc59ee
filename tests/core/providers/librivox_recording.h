#pragma once

#include "core/audio/pcm.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace tovik::test {

// A recording of the speech engine's own test set, by its number ("0880"); empty when the
// engine's test data is not installed.
inline std::vector<std::int16_t> librivoxRecording(const char* id)
{
    QFile file(QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-") + QString::fromLatin1(id)
               + QStringLiteral(".wav"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto audio = PCM::pcmFromWAV(file.readAll());
    return audio ? PCM::samples(audio->pcm) : std::vector<std::int16_t>();
}

} // namespace tovik::test
