#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/command_selection.h"
#include "app/insertion/editor_copy.h"
#include "app/pipeline/processing_state.h"
#include "platform/accessibility/ax.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rules.h"
#include "core/text/snippets.h"
#include "core/text/sounds_like_command.h"
#include "core/text/text_settings.h"

#include <QSet>

namespace tovik {

namespace {

double secondsSince1970()
{
    return double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> storedSeconds(const DefaultsStore& defaults, const QString& key)
{
    const QJsonValue value = defaults.object(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

} // namespace

bool DictationController::commandHint(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    const DefaultsStore defaults = TovikSettings::defaults();
    if (!DictationFlow::hints({.wholeMatch = state.wholeMatch.has_value(),
                               .commandMode = TovikSettings::commandModeEnabled(),
                               .soundsLikeCommand = SoundsLikeCommand::check(state.transcript->text),
                               .startKnown = session->startTarget.has_value(),
                               .startSecure = [&] { return m_inserter->isSecure(session->startTarget); },
                               .noticeAllowed = SoundsLikeCommand::NoticeCap::allows(
                                   int(defaults.integer(SettingKeys::soundedLikeCommandShown)),
                                   storedSeconds(defaults, SettingKeys::soundedLikeCommandLast), secondsSince1970())}))
        return false;
    const Inserter::Target& start = *session->startTarget;
    state.axSelection = m_inserter->selectedText(start);
    state.terminal = m_inserter->isTerminal(start);
    const Inserter::Target& after = session->target ? *session->target : start;
    const DictationFlow::Hint hint = DictationFlow::hint(
        {.selected = state.axSelection && !CommandSelection::blank(*state.axSelection),
         .samePlace = after.pid == start.pid,
         .shouldCopy = [&] {
             return CommandSelection::shouldCopy(state.axSelection, start.verdict,
                                                 [&] { return m_inserter->isWebContent(start); }, state.terminal);
         }});
    if (hint == DictationFlow::Hint::offer)
        state.offer = offerOn(state, *state.axSelection, false);
    return hint == DictationFlow::Hint::copy;
}

void DictationController::copyRoad(ProcessingState& state, const Inserter::CopyAnswer& answer)
{
    const SessionPtr& session = state.session;
    const ClipboardWatch::Verdict verdict = m_inserter->settle(answer);
    const CommandSelection::Decision decision = CommandSelection::decide(
        state.axSelection, answer.copy, EditorCopy::copiesLineWithoutSelection(session->context.bundleID));
    const std::optional<QString> selection = DictationFlow::copiedSelection(verdict, decision);
    Log::info(QStringLiteral("Dictation sounded like a command; ⌘C found ")
              + (selection ? QStringLiteral("a selection") : QStringLiteral("no selection"))
              + (state.terminal ? QStringLiteral(" (terminal)") : QString()));
    if (selection)
        state.offer = offerOn(state, *selection, true);
}

HeldCommand DictationController::offerOn(const ProcessingState& state, const QString& selection, bool viaCopy)
{
    const Inserter::Target& start = *state.session->startTarget;
    HeldCommand offer;
    offer.instruction = state.cleaned.text;
    offer.selection = selection;
    offer.target = start;
    offer.context = state.session->context;
    offer.range = start.element ? platform::AX::selectedRange(start.element) : std::nullopt;
    offer.countBefore = m_inserter->characterCount(start);
    offer.viaCopy = viaCopy;
    offer.terminal = state.terminal;
    return offer;
}

void DictationController::finishText(ProcessingState& state)
{
    if (state.wholeMatch) {
        state.finished = state.wholeMatch->text;
        state.snippetsUsed = {*state.wholeMatch};
    } else {
        QString text = TextRules::fit(state.cleaned.text, state.insertion, TovikSettings::dictionary(),
                                      DictationFlow::adjustsCase(state.cleaned.path));
        const QList<FixRule> rules = TovikSettings::fixRules();
        text = FixRules::apply(rules, text);
        if (!state.snippets.isEmpty()) {
            const Snippets::Expansion expansion = Snippets::expand(text, state.snippets, rules);
            text = expansion.text;
            state.snippetsUsed = expansion.used;
        }
        state.finished = text;
    }
    if (!state.snippetsUsed.isEmpty()) {
        QSet<QUuid> used;
        for (const Snippet& snippet : state.snippetsUsed)
            used.insert(snippet.id);
        QList<Snippet> all = TovikSettings::snippets();
        for (Snippet& snippet : all)
            if (used.contains(snippet.id))
                snippet.uses += 1;
        TovikSettings::setSnippets(all);
    }
}

void DictationController::heldRoad(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    state.record.insertedText = state.finished;
    state.record.insertionMode = QStringLiteral("held");
    m_lastInsertedText = state.finished;
    m_pill.finishAndHide();
    m_command->offerToRun(*state.offer, false, session->target ? *session->target : state.offer->target);
    report(Activity::idle);
    state.road = DictationFlow::Road::held;
}

void DictationController::heldSaved(ProcessingState& state)
{
    save(state.record, false);
    Log::info(QStringLiteral("Dictation in a terminal sounded like a command: not typed, kept in History (")
              + state.session->context.appName.value_or(QStringLiteral("?")) + QStringLiteral(")"));
}

} // namespace tovik
