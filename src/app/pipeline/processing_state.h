#pragma once

#include "app/pipeline/command_chain.h"
#include "app/insertion/inserter.h"
#include "app/pipeline/dictation_flow.h"
#include "app/pipeline/dictation_session.h"
#include "core/cleanup/cleaner.h"
#include "core/concurrency/task.h"
#include "core/pipeline/retry_queue.h"
#include "core/pipeline/voice_stats.h"
#include "core/store/dictation_record.h"
#include "core/text/snippet.h"
#include "core/text/text_fitting.h"
#include "core/timeline/dictation_timeline.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace tovik {

class NetProbe;

// Everything one dictation's processing holds between the release and its last road.
struct ProcessingState {
    SessionPtr session;
    QByteArray pcm;
    double releasedAt = 0;
    double audioDuration = 0;
    DictationRecord record;
    // The take on disk until its row is written, and the engine it was meant for.
    std::unique_ptr<RetryQueue::HeldTake> take;
    std::optional<QString> takeProvider;
    bool secureTake = false; // meant for a password field (known once nothing heard it)
    // The road it ends on, which says how it is saved.
    DictationFlow::Road road = DictationFlow::Road::inserted;
    Task<std::optional<VoiceStats>> voiceStats;
    std::optional<Transcript> transcript;
    std::optional<QString> transcriptionError;
    double transcriptionEnd = 0;
    DictationTimeline timeline;
    TextRules::InsertionContext insertion;
    QList<Snippet> snippets;
    std::optional<Snippet> wholeMatch;
    std::shared_ptr<NetProbe> probe; // the cleanup's connections
    Cleaner::Result cleaned;

    // The finishing.
    std::optional<HeldCommand> offer;
    std::optional<QString> axSelection; // the key-down focus's selection, when read for the hint
    bool terminal = false;
    QString finished;
    QList<Snippet> snippetsUsed;

    // The insertion.
    Inserter::Target target;
    bool focusMoved = false;
    bool secure = false;
    Inserter::Mode outcome = Inserter::Mode::copied;
    double insertedAt = 0;
};

} // namespace tovik
