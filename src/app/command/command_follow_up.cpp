#include "app/command/command_controller.h"

#include "app/command/command_run_state.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/sounds.h"
#include "core/error_text.h"
#include "core/command/command_prompt.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/command/command_settings.h"

namespace tovik {

// A spoken follow-up reworks the text the last command placed and puts the new version in
// its place; it looks at no selection, screen or clipboard.

namespace {
constexpr double noteAgain = 0.4;
constexpr double noteAfterFailure = 2.4;
} // namespace

MainTask CommandController::followUp(SessionPtr s, ChainState state, QByteArray pcm, double released, CommandRecord record,
                                     std::shared_ptr<RunExit> exit)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    PillController& pill = m_host.pill;
    std::optional<double> modelTime;
    const auto log = [&] {
        Log::info(QString::asprintf("Command: follow up %.0f ms, total %.0f ms, ", modelTime.value_or(0) * 1000,
                                    record.latTotal.value_or(0) * 1000)
                  + record.insertionMode.value_or(record.error ? errorKind(*record.error) : QStringLiteral("?")) + QStringLiteral(" (")
                  + s->context.appName.value_or(QStringLiteral("?")) + QStringLiteral(")"));
    };

    // 1. to 3. The instruction.
    auto hearing = onMain(m_host.dictation.transcribe(s, pcm), life);
    const DictationController::Transcription heardResult = co_await hearing;
    DictationController::apply(*s, heardResult);
    if (s->aborted)
        co_return;
    const QString heard = heardResult.transcript ? heardResult.transcript->text.trimmed() : QString();
    if (heard.isEmpty()) {
        record.error = heardResult.error.value_or(QStringLiteral("No transcript"));
        saveCommand(record, std::nullopt);
        m_host.sounds.play(Sounds::Kind::error);
        const PillState note = unheardNote();
        pill.show(note, unheardNoteTime(note));
        showKeepUndo(noteAgain);
        co_return;
    }

    // 4. to 7. The note, the record, saved commands and the context.
    m_notes.show(CommandNoteModel::Content::plain(CommandChain::followTitle(), QStringLiteral("“") + heard + QStringLiteral("”")));
    record.instruction = heard;
    record.selectedText = CommandRecord::kept(state.chain.latest);
    record.selectionSource = QStringLiteral("follow up");
    QString sent = heard;
    if (const auto saved = SavedCommand::match(heard, TovikSettings::savedCommands()))
        sent = saved->does;
    const std::optional<AppContext> context = TovikSettings::contextAwareness() ? std::optional(state.app) : std::nullopt;
    CommandExtras extras;
    extras.preferences = TovikSettings::commandPersonalization().promptTag(context);
    if (!state.chain.instructions.isEmpty())
        extras.previous = state.chain.instructions.last();

    // 8. to 10. The request: always a rewrite of the last result.
    const CommandRewriter rewriting = rewriter();
    const double sentAt = uptime();
    const QString latest = state.chain.latest;
    const QStringList dictionary = TovikSettings::vocabulary();
    auto replying = onMain(askModel(*exit,
                                    [rewriting, sent, latest, context, dictionary, extras] {
                                        return rewriting.rewrite(sent, latest, context, dictionary, extras);
                                    }),
                           life);
    const Reply reply = co_await replying;
    const std::optional<CommandRewriter::Result>& result = reply.result;
    if (s->aborted)
        co_return;
    if (reply.failure) {
        commandFailed(reply.failure, record, true);
        showKeepUndo(noteAfterFailure);
        record.latTotal = uptime() - released;
        saveCommand(record, std::nullopt);
        log();
        co_return;
    }
    modelTime = uptime() - sentAt;
    record.latRewrite = modelTime;
    record.model = result->output.model;
    const QString text = CommandPrompt::Split().clean(result->replacement);

    if (result->unchanged || text == state.chain.latest) {
        // 11. Nothing to change: the chain stays as it was.
        record.insertionMode = QStringLiteral("unchanged");
        pill.show(PillState::message(QStringLiteral("Nothing to change"), false), commandNothingTime);
        showKeepUndo(noteAgain);
    } else {
        // 12. Placed in the previous result's stead.
        const QString toPlace = state.chain.kind == CommandChain::Kind::write ? state.lead + text : state.chain.placement(text);
        const auto countBefore = inserter.characterCount(inserter.inspect());
        auto placing = onMain(placeFollowUp(toPlace, state, s), life);
        const FollowUpPlacement placed = co_await placing;
        record.insertionMode = QStringLiteral("follow up: ") + inserter.recordWord(placed.mode);
        record.resultText = toPlace;
        m_host.inserted(toPlace);
        if (placed.mode == Inserter::Mode::pasted) {
            if (!s->finishShown)
                pill.show(PillState::of(PillState::Kind::inserted), commandInsertedTime);
            ChainState next = state;
            next.chain.followed(heard, text, toPlace, placed.overPrevious);
            next.range = inserter.placedRange(toPlace, inserter.inspect());
            if (placed.overPrevious)
                next.countBeforeLast = countBefore;
            holdChain(s, next);
        } else {
            m_chain.reset();
            m_notes.hide(0);
            showCopied();
        }
    }

    // 13. and 14. Saved and logged.
    record.latTotal = uptime() - released;
    saveCommand(record, std::nullopt);
    log();
}

} // namespace tovik
