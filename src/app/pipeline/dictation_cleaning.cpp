#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/processing_state.h"
#include "core/net/net_probe.h"
#include "core/settings/tovik_settings.h"
#include "core/text/snippets.h"
#include "core/text/text_settings.h"

namespace tovik {

// The one cleanup of a heard dictation and its accounting.

DictationFlow::Cleanup DictationController::cleanUp(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    const Transcript& transcript = *state.transcript;
    state.insertion = session->target ? session->target->context : TextRules::InsertionContext::unknown();
    state.snippets = TovikSettings::snippets();
    state.wholeMatch = Snippets::wholeMatch(transcript.text, state.snippets);
    state.probe = std::make_shared<NetProbe>();
    state.timeline.mark(DictationTimeline::Stage::cleanupStart, uptime(), state.releasedAt);
    const DictationFlow::Cleanup how = DictationFlow::cleanup(state.wholeMatch.has_value(), session->offline);
    switch (how) {
    case DictationFlow::Cleanup::snippet:
        state.cleaned = Cleaner::Result::snippet(state.wholeMatch->text);
        break;
    case DictationFlow::Cleanup::rules:
        state.cleaned = m_cleaner->rulesOnly(cleanupInput(*session, transcript, state.insertion));
        break;
    case DictationFlow::Cleanup::cleaner:
        break; // off the main thread: cleanerTask()
    }
    return how;
}

Task<Cleaner::Result> DictationController::cleanerTask(const ProcessingState& state)
{
    std::shared_ptr<Cleaner> cleaner = m_cleaner;
    Cleaner::Input input = cleanupInput(*state.session, *state.transcript, state.insertion);
    input.cap = TovikSettings::cleanupCap();
    return Task<Cleaner::Result>::run([cleaner, input, probe = state.probe] {
        return NetProbe::current.withValue(probe, [&] { return cleaner->clean(input); });
    });
}

bool DictationController::forField(ProcessingState& state)
{
    cleanupAccounting(state);
    state.road = DictationFlow::cleaned(bool(captureSink), state.cleaned.text.isEmpty());
    return state.road == DictationFlow::Road::inserted;
}

void DictationController::cleanupAccounting(ProcessingState& state)
{
    const std::shared_ptr<NetProbe>& probe = state.probe;
    DictationRecord& record = state.record;
    const Cleaner::Result& result = state.cleaned;
    state.timeline.mark(DictationTimeline::Stage::cleanupEnd, uptime(), state.releasedAt);
    state.timeline.path = Cleaner::rawValue(result.path) + (result.hedged ? QStringLiteral("+hedge") : QString());
    if (const auto first = probe->first()) {
        state.timeline.cleanupReused = first->reused;
        state.timeline.cleanupConnect = first->connect;
    }
    const CleanupProviderPtr configured = m_cleanupProvider;
    record.cleanupPath = Cleaner::rawValue(result.path);
    if (result.llm) {
        record.cleanupProvider = result.llm->provider;
        record.cleanupModel = result.llm->model;
        record.llmInputTokens = result.llm->inputTokens;
        record.llmCachedTokens = result.llm->cachedInputTokens;
        record.llmOutputTokens = result.llm->outputTokens;
    } else {
        if (result.path == Cleaner::Path::fastPath)
            record.cleanupProvider = QStringLiteral("rules");
        else if (configured)
            record.cleanupProvider = configured->provider();
        if (configured)
            record.cleanupModel = configured->model();
    }
    record.cleanedText = result.text;
    record.latCleanup = result.seconds;
    if (result.error)
        record.error = result.error;
}

} // namespace tovik
