#include "app/command/command_controller.h"

#include "app/command/command_run_state.h"
#include "app/pipeline/command_selection.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/dictation_controller.h"
#include "core/command/command_answer.h"
#include "core/command/command_prompt.h"
#include "core/command/command_request.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/command/command_settings.h"

namespace tovik {

// The offer to run a dictation that sounded like an instruction over selected text: "Run it"
// takes the typed words back, makes sure the selection is in place again and runs it.

namespace {
constexpr double offerTime = 9.0;
constexpr double undoWait = 0.15;
constexpr double refuseTime = 2.5;
} // namespace

void CommandController::offerToRun(HeldCommand& held, bool typed, const Inserter::Target& target)
{
    if (!allowed())
        return;
    const DefaultsStore defaults = TovikSettings::defaults();
    defaults.setInteger(SettingKeys::soundedLikeCommandShown, defaults.integer(SettingKeys::soundedLikeCommandShown) + 1);
    defaults.setDouble(SettingKeys::soundedLikeCommandLast, double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0);
    const QString key = m_host.triggerName();
    Notice notice;
    notice.icon = {Notice::Icon::Kind::commandMode, {}};
    notice.title = QStringLiteral("That sounded like a command");
    notice.duration = offerTime;
    notice.waits = false;
    const Notice::Button run{QStringLiteral("Run it"), Notice::Action::of(Notice::Action::Kind::runCommand)};
    if (held.terminal) {
        m_held = held;
        notice.detail = QStringLiteral("Your words are in History. Next time hold ") + key + QStringLiteral(" and control.");
        notice.button = run;
        Log::info(QStringLiteral("Dictation over a terminal selection sounded like a command: not typed, Run it offered"));
    } else if (typed) {
        held.countAfter = m_host.inserter.characterCount(target);
        m_held = held;
        notice.detail = QStringLiteral("Next time hold ") + key + QStringLiteral(" and control.");
        notice.button = run;
        Log::info(QStringLiteral("Dictation over a selection sounded like a command: typed, Run it offered"));
    } else {
        notice.detail = QStringLiteral("Next time hold ") + key + QStringLiteral(" and control.");
        Log::info(QStringLiteral("Dictation over a selection sounded like a command: typed, Run it offered")
                  + QStringLiteral(" (not: the paste wasn't confirmed)"));
    }
    m_host.dictation.notices().show(notice);
}

void CommandController::refuseHeld()
{
    m_host.pill.show(PillState::message(QStringLiteral("Select the text again, then hold the keys"), false), refuseTime);
}

void CommandController::runHeldCommand()
{
    if (!m_held)
        return;
    const HeldCommand held = *m_held;
    m_held.reset();
    const Inserter::Target now = m_host.inserter.inspect();
    if (!samePlace(now, held.target)) {
        refuseHeld();
        return;
    }
    if (held.terminal) {
        runCommand(held, now);
        return;
    }
    // Nothing may have been typed since the offer.
    if (held.countAfter) {
        const auto count = m_host.inserter.characterCount(now);
        if (!count || *count != *held.countAfter) {
            refuseHeld();
            return;
        }
    }
    runHeld(held);
}

MainTask CommandController::runHeld(HeldCommand held)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    if (!inserter.postUndo()) {
        refuseHeld();
        co_return;
    }
    auto wait = sleepOnMain(undoWait, life);
    co_await wait;
    Inserter::Target now = inserter.inspect();
    if (held.countBefore) {
        const auto count = inserter.characterCount(now);
        if (count && *count != *held.countBefore) {
            Log::info(QStringLiteral("Run it: ⌘Z left ") + QString::number(*count) + QStringLiteral(" characters, not ")
                      + QString::number(*held.countBefore));
            postRedo();
            refuseHeld();
            co_return;
        }
    }
    bool selected = false;
    if (!held.viaCopy) {
        selected = inserter.selectedText(now) == held.selection;
        if (!selected && held.range && now.element && inserter.textMatches(held.selection, *held.range, now.element)
            && inserter.select(*held.range, now.element)) {
            now = inserter.inspect();
            selected = inserter.selectedText(now) == held.selection;
        }
    } else {
        auto copying = onMain(inserter.copySelection(now.pid), life);
        const Inserter::CopyAnswer answer = co_await copying;
        inserter.settle(answer);
        const auto decision = CommandSelection::decide(inserter.selectedText(now), answer.copy,
                                                       EditorCopy::copiesLineWithoutSelection(held.context.bundleID));
        selected = decision.kind == CommandSelection::Decision::Kind::rewrite && decision.text == held.selection;
    }
    if (!selected) {
        refuseHeld();
        co_return;
    }
    runCommand(held, inserter.inspect());
}

MainTask CommandController::runCommand(HeldCommand held, Inserter::Target now)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    PillController& pill = m_host.pill;

    // 1. The session, in flight for the whole run.
    auto s = std::make_shared<DictationSession>(uptime(), held.context);
    s->command = true;
    s->mode = QStringLiteral("command");
    s->startTarget = held.target;
    s->target = now;
    s->selection = held.selection;
    m_inFlight = s;
    auto exit = std::make_shared<RunExit>(this, life, s);
    m_run = exit;
    pill.show(PillState::of(PillState::Kind::commandProcessing));
    m_host.activity(true);

    // 2. and 3. The record and the request.
    CommandRecord record(Clock::current().now());
    record.appBundleID = held.context.bundleID;
    record.appName = held.context.appName;
    record.instruction = held.instruction;
    record.selectedText = CommandRecord::kept(held.selection);
    record.promptVersion = CommandPrompt::version;
    record.selectionSource = held.terminal ? QStringLiteral("copy, terminal, run from a dictation")
        : held.viaCopy                     ? QStringLiteral("copy, run from a dictation")
                                           : QStringLiteral("ax, run from a dictation");
    const double t0 = uptime();
    QString sent = held.instruction;
    if (const auto saved = SavedCommand::match(held.instruction, TovikSettings::savedCommands()))
        sent = saved->does;
    const std::optional<AppContext> context = TovikSettings::contextAwareness() ? std::optional(held.context) : std::nullopt;
    CommandExtras extras;
    extras.preferences = TovikSettings::commandPersonalization().promptTag(context);
    const auto countBefore = inserter.characterCount(now);
    const CommandRewriter rewriting = rewriter();
    const QStringList dictionary = TovikSettings::vocabulary();
    const QString selection = held.selection;

    // 4. to 6. The reply.
    auto replying = onMain(askModel(*exit,
                                    [rewriting, sent, selection, context, dictionary, extras] {
                                        return rewriting.rewrite(sent, selection, context, dictionary, extras);
                                    }),
                           life);
    const Reply reply = co_await replying;
    const std::optional<CommandRewriter::Result>& result = reply.result;
    if (s->aborted)
        co_return;
    const auto finish = [&] {
        record.latTotal = uptime() - t0;
        saveCommand(record, std::nullopt);
        Log::info(QStringLiteral("Command: run from a dictation, ") + record.insertionMode.value_or(QStringLiteral("?"))
                  + QStringLiteral(" (") + held.context.appName.value_or(QStringLiteral("?")) + QStringLiteral(")"));
    };
    if (reply.failure) {
        commandFailed(reply.failure, record, true);
        finish();
        co_return;
    }
    record.latRewrite = uptime() - t0;
    record.model = result->output.model;

    const bool notEditable = now.verdict == Inserter::Target::Verdict::notEditable;
    if (result->unchanged) {
        // 7. Nothing to change.
        record.insertionMode = QStringLiteral("unchanged");
        pill.show(PillState::message(QStringLiteral("Nothing to change"), false), commandNothingTime);
    } else if (notEditable || held.terminal || (result->after && !CommandRequest::asksToInsert(held.instruction))) {
        // 8. The answer card.
        const auto line = CommandAnswer::sourceLine(
            CommandAnswer::place(held.context.appName, held.context.bundleID, held.context.windowTitle), CommandAnswer::Read::selection);
        record.insertionMode = QStringLiteral("panel");
        record.resultText = result->replacement;
        pill.finishAndHide();
        m_card->show(held.instruction, result->replacement, line, !notEditable, false);
    } else {
        // 9. Placed over the selection it was spoken over.
        auto placing = onMain(placeCommandResult(result->replacement, s, held.selection,
                                                 held.viaCopy ? QStringLiteral("copy") : QStringLiteral("ax"), std::nullopt,
                                                 result->after),
                              life);
        const Placement placement = co_await placing;
        const QString word = m_host.inserter.recordWord(placement.mode);
        record.insertionMode = result->after ? CommandRecord::added(word) : word;
        record.resultText = placement.text;
        m_host.inserted(placement.text);
        if (placement.mode == Inserter::Mode::pasted) {
            if (!s->finishShown)
                pill.show(PillState::of(PillState::Kind::inserted), commandInsertedTime);
            ChainState state;
            const CommandChain::Kind kind = result->after ? CommandChain::Kind::after : CommandChain::Kind::rewrite;
            state.chain = CommandChain(kind, held.selection, held.instruction, CommandPrompt::Split().clean(result->replacement),
                                       placement.text);
            state.target = inserter.inspect();
            state.range = inserter.placedRange(placement.text, state.target);
            state.countBeforeFirst = countBefore;
            state.countBeforeLast = countBefore;
            state.app = held.context;
            holdChain(s, state);
        } else {
            showCopied();
        }
    }
    // 10. to 12. Saved and logged; the exit actions end the run.
    finish();
}

} // namespace tovik
