#include "core/pipeline/vad_pauses.h"

namespace tovik::VAD {

QList<Pause> pauses(const QList<TranscriptWord>& words, double minPause)
{
    QList<Pause> found;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const double gap = words[i + 1].start - words[i].end;
        if (words[i].end > 0 && gap >= minPause)
            found.append({i, gap});
    }
    return found;
}

} // namespace tovik::VAD
