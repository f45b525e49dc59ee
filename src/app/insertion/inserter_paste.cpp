#include "app/insertion/inserter.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/operation_turn.h"
#include "app/insertion/paste_flow.h"
#include "app/insertion/waiter.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/log/log.h"
#include "core/text/terminal_paste.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"
#include "platform/keys/key_poster.h"
#include "platform/workspace/workspace.h"
#include "core/concurrency/main_thread.h"

namespace tovik {

namespace N = platform::AXNames;
using platform::AX::attribute;
using platform::AXElementRef;
using platform::ClipboardTypes::plainText;
using platform::TextRange;

namespace {
constexpr double arrowWait = 0.08;

QString normalizedBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

Inserter::Inserter(Services services)
    : contextAwareness([] { return TovikSettings::contextAwareness(); })
    , bundleID(Brand::bundleID())
    , m_services(services)
{
}

Inserter::~Inserter()
{
    for (const auto& watch : std::as_const(m_closing)) {
        if (watch->stopTimer)
            watch->stopTimer();
    }
    for (const auto& weak : std::as_const(m_watches)) {
        if (auto watch = weak.lock(); watch && watch->stopTimer)
            watch->stopTimer();
    }
}

QString Inserter::modeText(Mode mode, bool typed)
{
    switch (mode) {
    case Mode::pasted:
        return typed ? QStringLiteral("typed") : QStringLiteral("pasted");
    case Mode::copied:
        return typed ? QStringLiteral("kept") : QStringLiteral("copied");
    case Mode::failed:
        return QStringLiteral("failed");
    case Mode::pastedUnverified:
        return typed ? QStringLiteral("typed-unverified") : QStringLiteral("pasted-unverified");
    }
    return {};
}

QString Inserter::recordWord(Mode mode) const
{
    return modeText(mode, !m_services.clipboard.reachesOtherApps());
}

QStringList Inserter::Snapshot::types() const
{
    QStringList out;
    for (const platform::ClipboardItem& item : items) {
        for (const platform::ClipboardEntry& entry : item)
            out.append(entry.type);
    }
    return out;
}

Inserter::Snapshot Inserter::Snapshot::text(const QString& text)
{
    return {{{{plainText, text.toUtf8()}}}};
}

Task<Inserter::Mode> Inserter::insert(const QString& text, const Target& target, bool keepOnClipboard,
                                      std::function<bool()> unless, std::function<void()> onDispatch)
{
    MainThread::assertCurrent("Inserter::insert");
    const Continuation<Mode> done;
    inserting(done, text, target, keepOnClipboard, std::move(unless), std::move(onDispatch));
    return done.task();
}

MainTask Inserter::inserting(Continuation<Mode> done, QString text, Target target, bool keepOnClipboard,
                             std::function<bool()> unless, std::function<void()> onDispatch)
{
    const LifeToken life = m_alive;
    Task<void> before;
    const OperationEnd<Mode> ending{done, takeTurn(before)};
    if (waitsForTurn(before)) {
        auto waiting = onMain(before, life);
        co_await waiting;
    }
    if (!unless)
        unless = [] { return false; };
    m_refusedSecureFocus = false;
    m_keptOffClipboard = false;
    // A password field gets neither the text nor a copy of it on the clipboard.
    if (isSecure(target)) {
        done.resume(Mode::failed);
        co_return;
    }
    // A field of unknown kind (its role read failed or timed out) may be a password
    // field: the text is only offered on the clipboard, never typed.
    if (mayBeSecure(target)) {
        copyToClipboard(text);
        done.resume(Mode::copied);
        co_return;
    }
    const std::optional<Terminals::PasteKey> terminal = terminalPaste(target);
    // Nothing pasted at a shell prompt may run a command line or drive the terminal.
    const QString typed = terminal ? TerminalPaste::safe(text) : text;
    // A paste held back because the focus moved: another application gets a copy to paste
    // by hand, a password field nothing.
    const auto heldBack = [&](Paste paste) {
        if (paste == Paste::secureField) {
            m_refusedSecureFocus = true;
            return Mode::failed;
        }
        copyToClipboard(text);
        return Mode::copied;
    };
    switch (target.verdict) {
    case Target::Verdict::notEditable:
        copyToClipboard(text);
        done.resume(Mode::copied);
        co_return;
    case Target::Verdict::uncertain: {
        // An element of unknown kind keeps the text on the clipboard, to paste by hand where
        // the key did nothing; a window with no element at all (a browser without its tree)
        // may hold a password field, and gets the user's clipboard back.
        const bool unknownField = !target.element && !terminal;
        // Where the target's read can be seen, the paste proves itself and the clipboard
        // goes back; otherwise the text stays for a paste by hand.
        const bool keep = !unknownField && !m_services.clipboard.requestCount();
        auto pasting = onMain(paste(typed, keep, unless, {}, terminal, target), life);
        const Paste outcome = co_await pasting;
        if (outcome == Paste::notPosted) {
            done.resume(Mode::failed);
            co_return;
        }
        if (outcome == Paste::unread) {
            m_keptOffClipboard = unknownField;
            done.resume(unknownField ? Mode::failed : Mode::copied);
            co_return;
        }
        if (outcome != Paste::posted) {
            done.resume(heldBack(outcome));
            co_return;
        }
        rememberPaste(target, typed);
        done.resume(m_arrived ? Mode::pasted : Mode::pastedUnverified);
        co_return;
    }
    case Target::Verdict::editable: {
        auto pasting = onMain(paste(typed, keepOnClipboard, unless, onDispatch, terminal, target), life);
        const Paste outcome = co_await pasting;
        if (outcome == Paste::posted)
            rememberPaste(target, typed);
        // A typed text counts as pasted only once the field was seen to hold it as sent.
        if (outcome == Paste::posted)
            done.resume(m_typed && !m_arrived ? Mode::pastedUnverified : Mode::pasted);
        else if (outcome == Paste::unread)
            done.resume(Mode::copied);
        else
            done.resume(outcome == Paste::notPosted ? Mode::failed : heldBack(outcome));
        co_return;
    }
    }
    done.resume(Mode::failed);
}

void Inserter::rememberPaste(const Target& target, const QString& text)
{
    if (const auto field = fieldOf(target))
        m_last.remember(*field, text, m_services.waiter.uptime());
}

platform::ClipboardItem Inserter::dictatedItem(const QString& text) const
{
    return {
        {plainText, text.toUtf8()},
        {platform::ClipboardTypes::transient, QByteArray()},
        {platform::ClipboardTypes::autoGenerated, QByteArray()},
        {platform::ClipboardTypes::source, bundleID.toUtf8()},
    };
}

Inserter::Paste Inserter::focusNow(const Target& target)
{
    Target focused;
    focused.element = m_services.accessibility.focusedElement();
    if (isSecure(focused))
        return Paste::secureField;
    // A field whose role cannot be read now may be a password field: only copied.
    if (mayBeSecure(focused))
        return Paste::unknownField;
    const auto front = m_services.workspace.frontmost();
    if (front && target.pid && front->pid != *target.pid)
        return Paste::otherApp;
    return Paste::posted;
}

Task<Inserter::Paste> Inserter::paste(QString text, bool keepOnClipboard, std::function<bool()> unless,
                                      std::function<void()> onDispatch, std::optional<Terminals::PasteKey> terminal,
                                      Target target)
{
    const Continuation<Paste> done;
    PasteRun run;
    const AppChords::Keys keys = keysOf(target);
    run.stroke = stroke(keys.paste);
    // Shift is left alone: Shift-Control-V pastes too, and a command's result does not wait
    // for it longer than the command's own moment.
    run.stray = everyModifier & ~run.stroke.modifiers & ~platform::KeyModifiers(platform::KeyModifier::Shift);
    // xterm and its kin paste the primary selection: it gets the text too, and is given back.
    run.pastesPrimary = keys.pastesPrimary;
    run.primary = keys.pastesPrimary ? m_services.primary : nullptr;
    run.text = std::move(text);
    run.keepOnClipboard = keepOnClipboard;
    run.unless = std::move(unless);
    run.onDispatch = std::move(onDispatch);
    run.terminal = terminal.has_value();
    run.target = std::move(target);
    pasting(done, std::move(run));
    return done.task();
}

MainTask Inserter::pasting(Continuation<Paste> done, PasteRun run)
{
    const OperationEnd<Paste> ending{done, {}};
    const LifeToken life = m_alive;
    PasteFlow flow(pasteSetup(run), m_services.waiter.uptime());
    PasteFlow::Sight sight;
    for (PasteFlow::Step step = flow.start();; step = flow.next(sight)) {
        if (!step.note.isEmpty())
            step.fault ? Log::error(step.note) : Log::info(step.note);
        if (step.what == PasteFlow::Step::Do::finish) {
            returnClipboard(run, step.clipboard);
            m_arrived = flow.arrived();
            m_typed = flow.typed();
            done.resume(step.outcome);
            co_return;
        }
        if (step.what == PasteFlow::Step::Do::wait) {
            auto waiting = onMain(m_services.waiter.after(step.seconds), life);
            co_await waiting;
        } else {
            act(run, step.what, sight);
        }
        see(run, flow.state(), sight);
    }
}

PasteFlow::Setup Inserter::pasteSetup(const PasteRun& run) const
{
    PasteFlow::Setup setup;
    setup.keysDown = bool(m_services.keyboard.modifiers() & run.stray);
    setup.canPaste = !run.pastesPrimary || run.primary;
    setup.seesRequests = requests(run.primary).has_value();
    // A field with no element to read (a browser without its tree) may take a password:
    // the text must not stay on its clipboard, read or not.
    setup.unknownField = run.target.verdict == Target::Verdict::uncertain && !run.target.element && !run.terminal;
    // Where nothing we write reaches other applications, the paste key types the text instead.
    setup.typed = !m_services.clipboard.reachesOtherApps();
    setup.length = run.text.size();
    return setup;
}

void Inserter::act(PasteRun& run, PasteFlow::Step::Do what, PasteFlow::Sight& sight)
{
    switch (what) {
    case PasteFlow::Step::Do::save:
        saveClipboard(run, sight);
        break;
    case PasteFlow::Step::Do::claim:
        write(std::nullopt, [&] { m_services.clipboard.write({dictatedItem(run.text)}); });
        if (run.primary)
            run.primary->write({dictatedItem(run.text)});
        break;
    case PasteFlow::Step::Do::post:
        postPaste(run, sight);
        break;
    case PasteFlow::Step::Do::wait:
    case PasteFlow::Step::Do::look:
    case PasteFlow::Step::Do::finish:
        break;
    }
}

void Inserter::saveClipboard(PasteRun& run, PasteFlow::Sight& sight)
{
    const auto held = m_services.clipboard.answeredItems();
    sight.answered = held.has_value();
    run.saved = Snapshot{held.value_or(QList<platform::ClipboardItem>{})};
    run.savedPrimary = run.primary ? Snapshot{run.primary->items()} : Snapshot{};
    sight.stopped = run.unless && run.unless();
}

void Inserter::postPaste(PasteRun& run, PasteFlow::Sight& sight)
{
    run.count = m_services.clipboard.changeCount();
    run.primaryCount = run.primary ? run.primary->changeCount() : 0;
    // A terminal's screen need not show what it was given (no echo, a program reading it).
    run.fieldBefore = run.terminal ? std::nullopt : fingerprint(run.target.element);
    sight.fieldReadable = run.fieldBefore.has_value();
    sight.focus = focusNow(run.target);
    if (sight.focus != Paste::posted)
        return;
    run.asked = requests(run.primary);
    if (!m_services.poster.post(run.stroke)) {
        sight.focus = Paste::notPosted;
        return;
    }
    if (run.onDispatch)
        run.onDispatch();
}

void Inserter::see(PasteRun& run, PasteFlow::State state, PasteFlow::Sight& sight)
{
    using State = PasteFlow::State;
    sight.now = m_services.waiter.uptime();
    switch (state) {
    case State::releasingKeys:
        sight.keysDown = bool(m_services.keyboard.modifiers() & run.stray);
        break;
    case State::claiming:
        sight.holdsText = holdsText(run.text, run.primary);
        break;
    case State::awaitingRead:
        sight.read = requests(run.primary) != run.asked;
        break;
    case State::awaitingField:
    case State::settling:
        sight.changed = std::nullopt;
        if (run.fieldBefore) {
            if (const auto now = fingerprint(run.target.element))
                sight.changed = *now != *run.fieldBefore;
        }
        break;
    case State::checkingPlacement:
        sight.placed = placedRange(run.text, run.target).has_value();
        break;
    case State::checkingTyped: {
        sight.placed = placedRange(run.text, run.target).has_value();
        const auto now = fingerprint(run.target.element);
        sight.changed = now != run.lastSeen;
        run.lastSeen = now;
        break;
    }
    case State::typing:
        sight.typing = m_services.poster.typing();
        break;
    default:
        break;
    }
}

void Inserter::returnClipboard(const PasteRun& run, PasteFlow::Return how)
{
    switch (how) {
    case PasteFlow::Return::none:
        return;
    case PasteFlow::Return::giveBack:
        write(std::nullopt, [&] { restore(run.saved); });
        if (run.primary)
            restore(*run.primary, run.savedPrimary);
        return;
    case PasteFlow::Return::settle:
        // Someone else wrote meanwhile: their content stays.
        if (m_services.clipboard.changeCount() == run.count) {
            if (run.keepOnClipboard)
                copyToClipboard(run.text);
            else
                write(std::nullopt, [&] { restore(run.saved); });
        }
        if (run.primary && run.primary->changeCount() == run.primaryCount)
            restore(*run.primary, run.savedPrimary);
        return;
    }
}

std::optional<qint64> Inserter::requests(platform::Clipboard* primary) const
{
    const auto asked = m_services.clipboard.requestCount();
    if (!asked || !primary)
        return asked;
    return *asked + primary->requestCount().value_or(0);
}

bool Inserter::holdsText(const QString& text, platform::Clipboard* primary) const
{
    const auto held = [&](const platform::Clipboard& board) { return board.plainText().value_or(QString()) == text; };
    return held(m_services.clipboard) && (!primary || held(*primary));
}

Continuation<void> Inserter::takeTurn(Task<void>& before)
{
    const Continuation<void> mine;
    before = std::exchange(m_turn, mine.task());
    return mine;
}

void Inserter::write(const std::optional<QString>& keeping, const std::function<void()>& body)
{
    for (const auto& watch : openWatches())
        look(*watch);
    const qint64 before = m_services.clipboard.changeCount();
    body();
    m_ledger.wrote(before, m_services.clipboard.changeCount());
    if (keeping) {
        for (const auto& watch : openWatches())
            watch->saved = Snapshot{{dictatedItem(*keeping)}};
    }
}

void Inserter::copyToClipboard(const QString& text)
{
    write(text, [&] { m_services.clipboard.write({dictatedItem(text)}); });
    if (m_services.primary && frontKeys().pastesPrimary)
        m_services.primary->write({dictatedItem(text)});
}

QString Inserter::pasteKeyHint()
{
    return AppChords::name(frontKeys().paste);
}

void Inserter::copyPlainText(const QString& text)
{
    write(std::nullopt, [&] {
        m_services.clipboard.write({platform::ClipboardItem{{platform::ClipboardTypes::plainTextUtf8, text.toUtf8()}}});
    });
}

Inserter::Snapshot Inserter::snapshot() const
{
    return {m_services.clipboard.items()};
}

void Inserter::restore(const Snapshot& snapshot)
{
    restore(m_services.clipboard, snapshot);
}

void Inserter::restore(platform::Clipboard& board, const Snapshot& snapshot)
{
    if (snapshot.items.isEmpty())
        board.clear();
    else
        board.write(snapshot.items);
}

AppChords::Keys Inserter::frontKeys()
{
    const auto front = m_services.workspace.frontmost();
    if (!front)
        return {};
    Target target;
    target.pid = front->pid;
    target.element = m_services.accessibility.focusedElement();
    return keysOf(target);
}

AppChords::Keys Inserter::keysOf(const Target& target) const
{
    if (!target.pid)
        return {};
    const auto app = m_services.workspace.app(*target.pid);
    return AppChords::of(app ? app->bundleID : std::nullopt, isTerminal(target));
}

platform::KeyStroke Inserter::stroke(AppChords::Chord chord)
{
    using AppChords::Chord;
    using platform::KeyModifier;
    const auto letter = [](const char* key, platform::KeyModifiers modifiers) {
        return platform::KeyStroke{KeyboardLayout::keyCode(QString::fromLatin1(key)), modifiers};
    };
    const auto insert = [](KeyModifier modifier) {
        platform::KeyStroke out;
        out.keySym = platform::KeySyms::Insert;
        out.modifiers = modifier;
        return out;
    };
    const platform::KeyModifiers controlShift = platform::KeyModifiers(KeyModifier::Control) | KeyModifier::Shift;
    switch (chord) {
    case Chord::controlV:
        return letter("v", KeyModifier::Control);
    case Chord::controlShiftV:
        return letter("v", controlShift);
    case Chord::shiftInsert:
        return insert(KeyModifier::Shift);
    case Chord::controlC:
        return letter("c", KeyModifier::Control);
    case Chord::controlShiftC:
        return letter("c", controlShift);
    case Chord::controlInsert:
        return insert(KeyModifier::Control);
    case Chord::controlZ:
        return letter("z", KeyModifier::Control);
    case Chord::none:
        break;
    }
    return {};
}

bool Inserter::postChord(AppChords::Chord chord)
{
    // A terminal has no undo to press (Control-Z would suspend its program), nor Emacs.
    if (chord == AppChords::Chord::none)
        return false;
    return m_services.poster.post(stroke(chord));
}

bool Inserter::postUndo()
{
    return postChord(frontKeys().undo);
}

std::optional<TextRange> Inserter::placedRange(const QString& text, const Target& target) const
{
    if (!target.element)
        return std::nullopt;
    const auto selected = platform::AX::selectedRange(target.element);
    const qint64 length = text.size();
    if (!selected || selected->length != 0 || length == 0 || selected->location < length)
        return std::nullopt;
    const TextRange candidate{selected->location - length, length};
    if (!textMatches(text, candidate, target.element))
        return std::nullopt;
    return candidate;
}

bool Inserter::textMatches(const QString& text, TextRange range, const AXElementRef& element) const
{
    if (!element)
        return false;
    const auto answer = element->parameterizedAttribute(N::stringForRange, platform::AXValue(range));
    const QString* found = answer ? std::get_if<QString>(&*answer) : nullptr;
    if (!found)
        return false;
    return normalizedBreaks(*found) == normalizedBreaks(text);
}

bool Inserter::select(TextRange range, const AXElementRef& element) const
{
    if (!platform::AX::isSettable(element, N::selectedTextRange))
        return false;
    if (!element->setAttribute(N::selectedTextRange, platform::AXValue(range)))
        return false;
    return platform::AX::selectedRange(element) == range;
}

Task<bool> Inserter::moveCaretToSelectionEnd(const Target& target, bool useAX)
{
    const Continuation<bool> done;
    movingCaret(done, target, useAX);
    return done.task();
}

MainTask Inserter::movingCaret(Continuation<bool> done, Target target, bool useAX)
{
    const LifeToken life = m_alive;
    Task<void> before;
    const OperationEnd<bool> ending{done, takeTurn(before)};
    if (waitsForTurn(before)) {
        auto waiting = onMain(before, life);
        co_await waiting;
    }
    if (useAX && target.element) {
        const auto selected = platform::AX::selectedRange(target.element);
        if (selected && platform::AX::isSettable(target.element, N::selectedTextRange)) {
            const TextRange end{selected->end(), 0};
            if (target.element->setAttribute(N::selectedTextRange, platform::AXValue(end))
                && platform::AX::selectedRange(target.element) == end) {
                done.resume(true);
                co_return;
            }
        }
    }
    platform::KeyStroke right;
    right.keySym = platform::KeySyms::Right;
    if (!m_services.poster.post(right)) {
        done.resume(false);
        co_return;
    }
    auto waiting = onMain(m_services.waiter.after(arrowWait), life);
    co_await waiting;
    done.resume(true);
}

std::optional<QString> Inserter::clipboardText() const
{
    if (ClipboardWatch::concealed(m_services.clipboard.types()))
        return std::nullopt;
    return m_services.clipboard.plainText();
}

} // namespace tovik
