#pragma once

#include "core/concurrency/clock.h"
#include "core/providers/pocketsphinx_decoder.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tovik {

// The loaded decoders of the on-device recognizer. Each recognition borrows a decoder of
// its own, so that two never wait for each other: an idle one when there is one, else a
// newly loaded one. Decoders are kept while recognitions follow each other, and all are
// freed once none has been used for `idleSeconds` on the current clock, so that an idle
// program gives the model's memory back.
class PocketSphinxPool {
public:
    // An idle loaded decoder holds about 74 MB of heap; a load costs 0.35 to 0.6 s of one
    // core (measured by bench_dictation_pipeline). Two minutes keeps the decoder across
    // the pauses within a run of dictations, where a reload would land on a press, and
    // still gives the memory back well before an idle program is judged (five minutes
    // after its last dictation). A load runs beside the capture at the press, and the
    // stored cepstral mean lets the decoder catch up on what was said meanwhile.
    static constexpr double defaultIdleSeconds = 120;

    // The model of a locale, or none when there is none.
    using ModelFor = std::function<std::optional<PocketSphinxModel>(const QString& localeID)>;

    explicit PocketSphinxPool(ModelFor modelFor, double idleSeconds = defaultIdleSeconds);
    ~PocketSphinxPool();
    PocketSphinxPool(const PocketSphinxPool&) = delete;
    PocketSphinxPool& operator=(const PocketSphinxPool&) = delete;

    // A decoder for the locale, returned to the pool when the last copy is dropped. Blocks
    // while a model loads. Throws RecognitionError.
    std::shared_ptr<PocketSphinxDecoder> borrow(const QString& localeID);
    // Loads an idle decoder for the locale unless one is there.
    void prepare(const QString& localeID);
    // Decoders in memory, lent or idle (loads under way included).
    int loaded() const;
    // Decoders borrowed and not yet given back.
    int lent() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik
