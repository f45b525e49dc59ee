#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace tovik {

class DictationStore;

// The one-time filling of voice statistics into dictations saved before they existed:
// from the kept audio where there is some, else from the word timings.
namespace VoiceBackfill {

struct Counts {
    int fromAudio = 0;
    int fromWords = 0;
    int skipped = 0;
    bool operator==(const Counts&) const = default;
};

// One pass over the dictations with speech and no statistics; each is written in its
// own transaction, and only while it still has none. Throws the first database error.
Counts run(DictationStore& store, const std::function<bool(const QString&)>& fileExists = {});

// Starts the pass in the background unless it already succeeded once ("voiceBackfillV1").
void backfillOnce(std::shared_ptr<DictationStore> store);

} // namespace VoiceBackfill

} // namespace tovik
