#include "app/command/command_controller.h"

#include "app/command/command_flow.h"
#include "app/command/command_notes.h"
#include "app/command/command_run_state.h"
#include "app/pipeline/command_selection.h"
#include "app/insertion/screen_reader.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/sounds.h"
#include "core/error_text.h"
#include "core/audio/pcm.h"
#include "core/cleanup/write_prompt.h"
#include "core/command/command_answer.h"
#include "core/product_data/product_facts.h"
#include "core/command/command_prompt.h"
#include "core/command/command_request.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/pipeline/vad.h"
#include "core/command/command_settings.h"
#include "core/settings/tovik_settings.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"

#include <QThread>

namespace tovik {

// The command run: from the release of the keys to the placed text, the answer card or a
// failure, with one saved record for every run past the speech and password checks.

namespace {
constexpr double unheardTime = 1.4;
constexpr double passwordTime = 2.0;
constexpr double unsureTime = 2.5;
constexpr double unheardNoteSeconds = 3.0;
constexpr double unheardNoteWithActionTime = 4.5;
constexpr double screenUnreadTime = 7.0;

const QString unsureMessage = QStringLiteral("Couldn't tell if text is selected · try again");

// The source words of a copy that decided nothing to rewrite.
QString copySource(const Inserter::CopyAnswer& answer, const CommandSelection::Decision& decision)
{
    using Kind = CommandSelection::Decision::Kind;
    if (decision.kind == Kind::write)
        return answer.copy.kind == CommandSelection::Copy::Kind::text ? QStringLiteral("copy: whole line") : QStringLiteral("copy");
    switch (answer.status) {
    case Inserter::CopyAnswer::Status::sent:
        return QStringLiteral("copy: unsure");
    case Inserter::CopyAnswer::Status::clipboardChanged:
        return QStringLiteral("copy: clipboard changed");
    case Inserter::CopyAnswer::Status::notSent:
        return QStringLiteral("copy: not sent");
    }
    return QStringLiteral("copy");
}

CommandAnswer::Read readKind(bool selected, const std::optional<QString>& screen, const std::optional<QString>& draft,
                             const std::optional<QString>& clipboard)
{
    if (selected)
        return CommandAnswer::Read::selection;
    if (screen && draft)
        return CommandAnswer::Read::screenAndDraft;
    if (screen)
        return CommandAnswer::Read::screen;
    if (draft)
        return CommandAnswer::Read::draft;
    if (clipboard)
        return CommandAnswer::Read::clipboard;
    return CommandAnswer::Read::nothing;
}
} // namespace

PillState unheardNote()
{
    PillState state = PillState::of(PillState::Kind::note);
    state.note = CommandNotes::instructionUnheard();
    return state;
}

double unheardNoteTime(const PillState& state)
{
    return state.note.action ? unheardNoteWithActionTime : unheardNoteSeconds;
}

CommandController::RunExit::~RunExit()
{
    if (life.expired())
        return;
    // A copy watch still open is looked at once more and finished, or left to settle while
    // a write is still coming in; a late answer gives the user's clipboard back.
    if (copy && copy->watch && !copy->watch->verdict)
        controller->m_host.inserter.settle(*copy);
    controller->m_host.activity(false);
    if (controller->m_inFlight == session)
        controller->m_inFlight.reset();
}

Task<CommandController::Reply> CommandController::askModel(RunExit& exit, std::function<CommandRewriter::Result()> request)
{
    const Task<CommandRewriter::Result> sent = Task<CommandRewriter::Result>::run(std::move(request));
    exit.request = sent;
    const Continuation<Reply> done;
    sent.then([done](const Task<CommandRewriter::Result>& finished) {
        Reply reply;
        if (std::exception_ptr error = finished.error())
            reply.failure = error;
        else
            reply.result = finished.await();
        done.resume(std::move(reply));
    });
    return done.task();
}

QString leadingSpace(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.left(n);
}

void CommandController::saveRun(Run& run, const std::optional<CommandContext>& context)
{
    run.record.selectionSource = run.source;
    saveCommand(run.record, context);
}

void CommandController::logRun(const Run& run) const
{
    const CommandRecord& r = run.record;
    const QString outcome = r.insertionMode.value_or(r.error ? errorKind(*r.error) : QStringLiteral("?"));
    Log::info(QStringLiteral("Command: ") + (run.selected ? QStringLiteral("rewrite") : QStringLiteral("write"))
              + QString::asprintf(" %.0f ms, total %.0f ms, selection via ", run.modelTime * 1000, r.latTotal.value_or(0) * 1000)
              + (run.source.isEmpty() ? QStringLiteral("?") : run.source) + QStringLiteral(", ") + outcome
              + QStringLiteral(" (") + run.session->context.appName.value_or(QStringLiteral("?")) + QStringLiteral(")"));
}

// The reply placed in the field: a late copy answer stops it; a paste becomes the chain
// that Keep/Undo and a follow-up work on.
void CommandController::placed(Run& run, const Placement& placement, const CommandRewriter::Result& result,
                               const std::optional<QString>& selection, const QString& instruction, const RunExit& exit)
{
    Inserter& inserter = m_host.inserter;
    PillController& pill = m_host.pill;
    const SessionPtr& s = run.session;
    if (placement.kind == Placement::Kind::lateCopy) {
        const bool late = placement.verdict == ClipboardWatch::Verdict::answer;
        run.source = late ? QStringLiteral("copy: late") : QStringLiteral("copy: clipboard changed");
        run.record.error = late ? QStringLiteral("Selection copied late") : QStringLiteral("Clipboard changed meanwhile");
        pill.show(PillState::message(unsureMessage, false), unsureTime);
        hidePlainNote();
        return;
    }
    const QString word = inserter.recordWord(placement.mode);
    run.record.insertionMode = result.after ? CommandRecord::added(word) : word;
    run.record.resultText = placement.text;
    m_host.inserted(placement.text);
    if (placement.mode == Inserter::Mode::pasted) {
        if (!s->finishShown)
            pill.show(PillState::of(PillState::Kind::inserted), commandInsertedTime);
    } else {
        showCopied();
    }
    ClipboardWatch::Verdict moved = ClipboardWatch::Verdict::none;
    if (placement.mode != Inserter::Mode::copied && exit.copy)
        moved = inserter.settle(*exit.copy);
    if (moved != ClipboardWatch::Verdict::none) {
        run.source = moved == ClipboardWatch::Verdict::answer ? QStringLiteral("copy: late")
                                                              : QStringLiteral("copy: clipboard changed");
        run.record.error = QStringLiteral("Clipboard changed as it pasted");
        hidePlainNote();
    } else if (placement.mode == Inserter::Mode::pasted) {
        const CommandChain::Kind kind = result.after ? CommandChain::Kind::after
            : run.selected                           ? CommandChain::Kind::rewrite
                                                     : CommandChain::Kind::write;
        ChainState state;
        state.chain = CommandChain(kind, selection, instruction, CommandPrompt::Split().clean(result.replacement), placement.text);
        state.target = s->startTarget ? *s->startTarget : inserter.inspect();
        state.range = inserter.placedRange(placement.text, state.target);
        state.countBeforeFirst = run.countBefore;
        state.countBeforeLast = run.countBefore;
        if (!run.selected && !result.after)
            state.lead = leadingSpace(placement.text);
        state.app = s->context;
        holdChain(s, state);
    }
}

CommandController::Run CommandController::newRun(const SessionPtr& s, double released)
{
    Run run;
    run.session = s;
    run.released = released;
    run.record = CommandRecord(Clock::current().now());
    run.record.appBundleID = s->context.bundleID;
    run.record.appName = s->context.appName;
    run.record.promptVersion = CommandPrompt::version;
    return run;
}

std::optional<QString> CommandController::readDraft(const Inserter::Target& target)
{
    if (const auto value = platform::AX::attribute<QString>(target.element, platform::AXNames::value))
        return CommandRequest::capped(*value, CommandRequest::maxContextWords);
    return std::nullopt;
}

void CommandController::showAnswer(Run& run, const QString& answer, const QString& instruction,
                                   const std::optional<QString>& line, bool inserts, bool followUp)
{
    run.record.insertionMode = QStringLiteral("panel");
    run.record.resultText = answer;
    m_host.inserted(answer);
    m_host.pill.finishAndHide();
    hidePlainNote();
    m_card->show(instruction, answer, line, inserts, followUp);
}

void CommandController::leaveUnchanged(Run& run, const std::optional<QString>& selection)
{
    run.record.insertionMode = QStringLiteral("unchanged");
    run.record.resultText = CommandRecord::kept(selection);
    m_host.pill.show(PillState::message(QStringLiteral("Nothing to change"), false), commandNothingTime);
    hidePlainNote();
}

// A run stopped before it began: nothing saved, the pill says why; `keepUndo` leaves the
// last change open to Keep or Undo (a follow-up that heard nothing).
void CommandController::stopBeforeRun(DictationSession& s, const QString& message, double seconds, bool keepUndo)
{
    if (s.stream)
        s.stream->cancel();
    m_host.pill.show(PillState::message(message, false), seconds);
    if (keepUndo)
        showKeepUndo(0);
    else
        hidePlainNote();
}

void CommandController::stopUnsure(Run& run)
{
    run.record.error = QStringLiteral("Couldn't tell if text is selected");
    run.record.latTotal = uptime() - run.released;
    saveRun(run, std::nullopt);
    m_host.pill.show(PillState::message(unsureMessage, false), unsureTime);
    hidePlainNote();
    Log::info(QStringLiteral("Command Mode: couldn't tell whether text is selected"));
}

void CommandController::stopUnheard(Run& run, const std::optional<QString>& error)
{
    run.record.error = error.value_or(QStringLiteral("No transcript"));
    saveRun(run, std::nullopt);
    m_host.sounds.play(Sounds::Kind::error);
    hidePlainNote();
    // Not heard because the speech service could not be reached or asked: say that.
    if (const auto why = CommandNotes::unheardBecause(error, run.selected)) {
        Log::info(QStringLiteral("Command Mode: instruction not transcribed: ") + *error);
        m_host.failNotice(*why, false);
    } else {
        const PillState note = unheardNote();
        m_host.pill.show(note, unheardNoteTime(note));
    }
}

void CommandController::stopScreenUnread(Run& run)
{
    run.record.error = QStringLiteral("Screen unread");
    run.record.latTotal = uptime() - run.released;
    saveRun(run, std::nullopt);
    m_host.pill.applyIdle();
    hidePlainNote();
    Notice notice;
    notice.icon = {Notice::Icon::Kind::commandMode, {}};
    notice.title = QStringLiteral("Couldn’t read this window");
    notice.detail = QStringLiteral("Select the text you mean, then ask again.");
    notice.duration = screenUnreadTime;
    notice.waits = false;
    m_host.dictation.notices().show(notice);
    Log::info(QStringLiteral("Command Mode: the window shared no text (")
              + run.session->context.bundleID.value_or(QStringLiteral("?")) + QStringLiteral(")"));
}

// The steps of a run between the awaits of process(), each acting on what the flow's
// decisions say; a step that ends the run says so by returning false.

bool CommandController::started(Run& run, const QByteArray& pcm, const std::shared_ptr<RunExit>& exit)
{
    Inserter& inserter = m_host.inserter;
    const SessionPtr& s = run.session;
    // Anything spoken, in a field that is no password field? A follow-up reworks the last change.
    const VAD::Detection detection = VAD::detect(PCM::floats(pcm), PCM::sampleRate);
    run.target = detection.segments.isEmpty() || s->target ? s->target.value_or(Inserter::Target{}) : inserter.inspect();
    const bool secure = !detection.segments.isEmpty() && (inserter.isSecure(s->startTarget) || inserter.isSecure(run.target));
    switch (CommandFlow::start(!detection.segments.isEmpty(), secure, s->followUp && m_chain)) {
    case CommandFlow::Start::unheard:
        Log::info(QStringLiteral("No instruction heard: ") + detection.reading.description() + QStringLiteral("; ")
                  + QString::number(double(pcm.size()) / 2 / PCM::sampleRate, 'f', 2) + QStringLiteral(" s"));
        stopBeforeRun(*s, QStringLiteral("No instruction heard"), unheardTime, s->followUp);
        return false;
    case CommandFlow::Start::passwordField:
        stopBeforeRun(*s, QStringLiteral("Not in password fields"), passwordTime, false);
        Log::info(QStringLiteral("Command Mode: password field"));
        return false;
    case CommandFlow::Start::followUp:
        followUp(s, *m_chain, pcm, run.released, run.record, exit);
        return false;
    case CommandFlow::Start::run:
        break;
    }
    return true;
}

void CommandController::aim(Run& run)
{
    Inserter& inserter = m_host.inserter;
    const SessionPtr& s = run.session;
    run.source = QStringLiteral("ax");
    run.focus = s->startTarget ? *s->startTarget : run.target;
    run.terminal = inserter.isTerminal(run.focus);
    run.fieldEditable = run.target.verdict != Inserter::Target::Verdict::notEditable;
    run.startPid = s->startTarget ? s->startTarget->pid : std::nullopt;
}

bool CommandController::copiesSelection(const Run& run)
{
    Inserter& inserter = m_host.inserter;
    return run.startPid == run.target.pid
        && CommandSelection::shouldCopy(run.session->selection, run.target.verdict,
                                        [&] { return inserter.isWebContent(run.target); }, run.terminal);
}

void CommandController::decideSelection(Run& run, const std::optional<Inserter::CopyAnswer>& copied)
{
    const bool copiesLine = EditorCopy::copiesLineWithoutSelection(run.session->context.bundleID);
    if (!copied) {
        run.decision = CommandSelection::decide(run.session->selection, std::nullopt, copiesLine);
        return;
    }
    run.source = QStringLiteral("copy");
    run.decision = CommandSelection::decide(run.session->selection, copied->copy, copiesLine);
    if (run.decision.kind != CommandSelection::Decision::Kind::rewrite)
        run.source = copySource(*copied, run.decision);
}

void CommandController::startScreenRead(Run& run)
{
    if (!CommandFlow::readsScreen({.rewriting = run.decision.kind == CommandSelection::Decision::Kind::rewrite,
                                   .readScreen = TovikSettings::readScreen(),
                                   .contextAwareness = TovikSettings::contextAwareness(),
                                   .knownApp = run.startPid.has_value()}))
        return;
    const ScreenReader::Environment environment{m_host.accessibility, [] { return Clock::current().uptime(); },
                                                [](double seconds) { QThread::usleep(quint64(seconds * 1e6)); }};
    run.screenTask = ScreenReader::read(environment, *run.startPid);
}

bool CommandController::understood(Run& run, const std::optional<QString>& heard, const std::optional<QString>& error)
{
    if (run.session->aborted) {
        run.dropScreen();
        return false;
    }
    run.said = CommandFlow::instruction(run.decision, heard);
    if (run.said.stop == CommandFlow::Instruction::Stop::unsure) {
        run.record.instruction = heard;
        stopUnsure(run);
        run.dropScreen();
        return false;
    }
    run.source += run.said.sourceWords;
    run.selected = run.said.selection.has_value();
    run.record.selectedText = CommandRecord::kept(run.said.selection);
    if (!run.said.selection)
        run.record.promptVersion = WritePrompt::version;
    if (run.said.stop == CommandFlow::Instruction::Stop::unheard) {
        stopUnheard(run, error);
        run.dropScreen();
        return false;
    }
    run.instruction = *heard;
    run.record.instruction = run.instruction;
    run.sent = run.instruction;
    if (const auto saved = SavedCommand::match(run.instruction, TovikSettings::savedCommands())) {
        run.sent = saved->does;
        Log::info(QStringLiteral("Command Mode: saved command"));
    }
    return true;
}

CommandFlow::Context CommandController::chooseContext(Run& run)
{
    if (TovikSettings::contextAwareness())
        run.appContext = run.session->context;
    run.extras.preferences = TovikSettings::commandPersonalization().promptTag(run.appContext);
    run.namesClipboard = CommandRequest::namesClipboard(run.instruction);
    const CommandFlow::Context from = CommandFlow::context(run.namesClipboard, run.screenTask.has_value());
    if (from == CommandFlow::Context::clipboard) {
        if (run.clipboardAtStart)
            run.clipboard = CommandRequest::capped(*run.clipboardAtStart, CommandRequest::maxContextWords);
        run.dropScreen();
        run.source = CommandFlow::contextWords(from, run.clipboard.has_value());
    }
    return from;
}

void CommandController::screenRead(Run& run, const std::optional<QString>& screen)
{
    run.screen = screen;
    run.screenRead = true;
    run.source = CommandFlow::contextWords(CommandFlow::Context::screen, screen.has_value());
    run.extras.screen = screen;
    run.extras.screenUnread = !screen;
}

bool CommandController::routed(Run& run)
{
    // Bound for the answer card from the start, or about a window that shared nothing?
    run.route = CommandFlow::route({.unsureQuestion = run.said.unsureQuestion,
                                    .selected = run.selected,
                                    .fieldEditable = run.fieldEditable,
                                    .instruction = run.instruction,
                                    .cardShowing = m_card->isShowing(),
                                    .screenRead = run.screenRead,
                                    .screenFound = run.screen.has_value()});
    run.source += run.route.sourceWords;
    if (run.route.panelFollowUp)
        for (const auto& exchange : m_card->conversation())
            run.extras.earlier.append(exchange);
    run.extras.panel = run.route.panelFirst && !run.selected;
    if (run.route.screenUnread) {
        stopScreenUnread(run);
        return false;
    }

    // The draft being written in the field, for a question about it.
    const Inserter::Target& target = run.target;
    if (CommandFlow::readsDraft({.selected = run.selected,
                                 .namesClipboard = run.namesClipboard,
                                 .readScreen = TovikSettings::readScreen(),
                                 .contextAwareness = TovikSettings::contextAwareness(),
                                 .hasElement = bool(target.element),
                                 .editable = target.verdict == Inserter::Target::Verdict::editable,
                                 .instruction = run.instruction,
                                 .secure = [&] { return m_host.inserter.isSecure(target); }})) {
        run.draft = readDraft(target);
        if (run.draft)
            run.source += QStringLiteral(", draft");
    }
    run.extras.draft = run.draft;
    run.extras.clipboard = run.clipboard;
    run.extras.spoken = run.instruction;
    const AppContext& app = run.session->context;
    run.line = CommandAnswer::sourceLine(CommandAnswer::place(app.appName, app.bundleID, app.windowTitle),
                                         readKind(run.selected, run.screen, run.draft, run.clipboard));
    return true;
}

std::function<CommandRewriter::Result()> CommandController::modelRequest(const Run& run)
{
    return [rewriting = rewriter(), sent = run.sent, selection = run.said.selection, context = run.appContext,
            extras = run.extras, dictionary = TovikSettings::vocabulary()] {
        return selection ? rewriting.rewrite(sent, *selection, context, dictionary, extras)
                         : rewriting.write(sent, context, dictionary, extras);
    };
}

bool CommandController::answered(Run& run, const Reply& reply, double sentAt)
{
    if (reply.failure) {
        commandFailed(reply.failure, run.record, run.selected);
        finishRun(run);
        return false;
    }
    run.modelTime = uptime() - sentAt;
    run.record.latRewrite = run.modelTime;
    run.record.model = reply.result->output.model;
    return true;
}

CommandFlow::Destination CommandController::destination(Run& run, const CommandRewriter::Result& result)
{
    const CommandFlow::Destination to = CommandFlow::destination({.panelFirst = run.route.panelFirst,
                                                                  .selected = run.selected,
                                                                  .after = result.after,
                                                                  .fieldEditable = run.fieldEditable,
                                                                  .instruction = run.instruction,
                                                                  .terminal = run.terminal,
                                                                  .unchanged = result.unchanged});
    switch (to) {
    case CommandFlow::Destination::card:
        showAnswer(run, result.replacement, run.instruction, run.line,
                   CommandFlow::cardInserts({.fieldEditable = run.fieldEditable,
                                             .unsureQuestion = run.said.unsureQuestion,
                                             .selected = run.selected,
                                             .terminal = run.terminal}),
                   run.route.panelFollowUp);
        break;
    case CommandFlow::Destination::unchanged:
        leaveUnchanged(run, run.said.selection);
        break;
    case CommandFlow::Destination::field:
        break; // placed by the run, which awaits it
    }
    return to;
}

void CommandController::finishRun(Run& run)
{
    run.record.latTotal = uptime() - run.released;
    saveRun(run, CommandContext::read(run.said.selection, run.screen, run.draft, run.clipboard));
    logRun(run);
}

MainTask CommandController::process(SessionPtr s, QByteArray pcm, double released)
{
    const LifeToken life = m_life;
    m_inFlight = s;
    auto exit = std::make_shared<RunExit>(this, life, s);
    m_run = exit;
    Run run = newRun(s, released);
    if (!started(run, pcm, exit))
        co_return;

    // The transcription runs while the selection is captured (by copying it when
    // accessibility cannot tell) and, without one, the screen is read.
    run.clipboardAtStart = m_host.inserter.clipboardText();
    const Task<DictationController::Transcription> transcribing = m_host.dictation.transcribe(s, pcm);
    aim(run);
    std::optional<Inserter::CopyAnswer> copied;
    if (copiesSelection(run)) {
        auto copying = onMain(m_host.inserter.copySelection(run.startPid), life);
        copied = co_await copying;
        exit->copy = copied;
    }
    decideSelection(run, copied);
    startScreenRead(run);

    // The instruction.
    auto hearing = onMain(transcribing, life);
    const DictationController::Transcription heard = co_await hearing;
    DictationController::apply(*s, heard);
    if (!understood(run, heard.transcript ? std::optional(heard.transcript->text.trimmed()) : std::nullopt, heard.error))
        co_return;

    // The context: the clipboard when the instruction names it, else what the screen shows.
    if (chooseContext(run) == CommandFlow::Context::screen) {
        auto reading = onMain(*run.screenTask, life);
        std::optional<QString> screen;
        try {
            screen = co_await reading;
        } catch (...) {
            screen.reset();
        }
        screenRead(run, screen);
    }
    if (!routed(run))
        co_return;

    // The request; Escape cancels it down to its connection.
    std::function<CommandRewriter::Result()> request = modelRequest(run);
    const double sentAt = uptime();
    run.countBefore = m_host.inserter.characterCount(run.target);
    auto replying = onMain(askModel(*exit, std::move(request)), life);
    const Reply reply = co_await replying;
    if (s->aborted || !answered(run, reply, sentAt))
        co_return;

    // Where the reply goes; then saved and logged.
    const CommandRewriter::Result& result = *reply.result;
    if (destination(run, result) == CommandFlow::Destination::field) {
        auto placing = onMain(placeCommandResult(result.replacement, s, run.said.selection, run.source, exit->copy, result.after), life);
        const Placement placement = co_await placing;
        placed(run, placement, result, run.said.selection, run.instruction, *exit);
    }
    finishRun(run);
}

} // namespace tovik
