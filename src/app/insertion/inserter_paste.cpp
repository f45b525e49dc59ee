#include "app/insertion/inserter.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/operation_turn.h"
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
// Where a target's request for the text cannot be seen, how long it is given to take it.
constexpr double pasteWait = 0.25;
// How long a target busy after the paste key is given to ask for the text; past it the
// text stays on the clipboard for the user to paste.
constexpr double readLimit = 1.5;
// After the first request: the rest of its transfer (a second type asked for).
constexpr double readGrace = 0.05;
constexpr double unknownReadGrace = 0.5;
// How long the field is watched for the text to show once it was read.
constexpr double arriveLimit = 0.5;
constexpr double readPoll = 0.02;
// How long a paste waits for the user to let go of a modifier (the trigger key tapped to end
// a hands-free dictation is still down when the text is ready).
constexpr double releaseLimit = 2.0;
// How long a paste waits for the clipboard to take the text.
constexpr double claimLimit = 0.3;
constexpr double claimPoll = 0.02;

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

QString Inserter::modeText(Mode mode)
{
    switch (mode) {
    case Mode::pasted:
        return QStringLiteral("pasted");
    case Mode::copied:
        return QStringLiteral("copied");
    case Mode::failed:
        return QStringLiteral("failed");
    case Mode::pastedUnverified:
        return QStringLiteral("pasted-unverified");
    }
    return {};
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
        if (target.pid)
            m_last.remember(*target.pid, typed, m_services.waiter.uptime());
        done.resume(m_arrived ? Mode::pasted : Mode::pastedUnverified);
        co_return;
    }
    case Target::Verdict::editable: {
        auto pasting = onMain(paste(typed, keepOnClipboard, unless, onDispatch, terminal, target), life);
        const Paste outcome = co_await pasting;
        if (outcome == Paste::posted && target.pid)
            m_last.remember(*target.pid, typed, m_services.waiter.uptime());
        if (outcome == Paste::posted)
            done.resume(Mode::pasted);
        else if (outcome == Paste::unread)
            done.resume(Mode::copied);
        else
            done.resume(outcome == Paste::notPosted ? Mode::failed : heldBack(outcome));
        co_return;
    }
    }
    done.resume(Mode::failed);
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
    pasting(done, std::move(text), keepOnClipboard, std::move(unless), std::move(onDispatch), terminal, std::move(target));
    return done.task();
}

MainTask Inserter::pasting(Continuation<Paste> done, QString text, bool keepOnClipboard, std::function<bool()> unless,
                           std::function<void()> onDispatch, std::optional<Terminals::PasteKey> terminal, Target target)
{
    const OperationEnd<Paste> ending{done, {}};
    const LifeToken life = m_alive;
    const AppChords::Keys keys = keysOf(target);
    const platform::KeyStroke stroke = Inserter::stroke(keys.paste);
    // The paste key goes out with whatever modifier the user still holds (the trigger key,
    // tapped to end a hands-free dictation, makes Control-V Super-Control-V): wait for them.
    // Shift is left alone: Shift-Control-V pastes too, and a command's result does not wait
    // for it longer than the command's own moment.
    const platform::KeyModifiers stray = everyModifier & ~stroke.modifiers & ~platform::KeyModifiers(platform::KeyModifier::Shift);
    if (m_services.keyboard.modifiers() & stray) {
        Log::info(QStringLiteral("Paste waits for the modifier keys to be let go"));
        auto releasing = onMain(modifiersReleased(stray, releaseLimit), life);
        if (!co_await releasing) {
            Log::info(QStringLiteral("Paste held back: a modifier key is still down"));
            done.resume(Paste::keysHeld);
            co_return;
        }
    }
    // xterm and its kin paste the primary selection: it gets the text too, and is given back.
    platform::Clipboard* primary = keys.pastesPrimary ? m_services.primary : nullptr;
    if (keys.pastesPrimary && !primary) {
        done.resume(Paste::notPosted);
        co_return;
    }
    const Snapshot saved = snapshot();
    const Snapshot savedPrimary = primary ? Snapshot{primary->items()} : Snapshot{};
    const auto giveBack = [&] {
        write(std::nullopt, [&] { restore(saved); });
        if (primary)
            restore(*primary, savedPrimary);
    };
    if (unless()) {
        done.resume(Paste::notPosted);
        co_return;
    }
    write(std::nullopt, [&] { m_services.clipboard.write({dictatedItem(text)}); });
    if (primary)
        primary->write({dictatedItem(text)});
    // A claim the X server turned down is made again from the event loop: the paste key
    // waits until the text is there.
    const double claimed = m_services.waiter.uptime();
    while (!holdsText(text, primary) && m_services.waiter.uptime() - claimed < claimLimit) {
        auto polling = onMain(m_services.waiter.after(claimPoll), life);
        co_await polling;
    }
    if (!holdsText(text, primary)) {
        Log::error(QStringLiteral("Paste not sent: the clipboard did not take the text"));
        giveBack();
        done.resume(Paste::notPosted);
        co_return;
    }
    const qint64 count = m_services.clipboard.changeCount();
    const qint64 primaryCount = primary ? primary->changeCount() : 0;
    // A field with no element to read (a browser without its tree) may take a password:
    // the text must not stay on its clipboard, read or not.
    const bool unknownField = target.verdict == Target::Verdict::uncertain && !target.element && !terminal;
    // A terminal's screen need not show what it was given (no echo, a program reading it).
    const std::optional<qint64> fieldBefore = terminal ? std::nullopt : fingerprint(target.element);
    m_arrived = false;
    // The target was judged at the key's release, maybe seconds ago: the paste key goes
    // wherever the focus is now.
    if (const Paste moved = focusNow(target); moved != Paste::posted) {
        giveBack();
        done.resume(moved);
        co_return;
    }
    const std::optional<qint64> asked = requests(primary);
    if (!m_services.poster.post(stroke)) {
        giveBack();
        done.resume(Paste::notPosted);
        co_return;
    }
    if (onDispatch)
        onDispatch();
    if (asked) {
        // The user's clipboard comes back only once the target has asked for the text: a
        // target busy for a moment would otherwise paste the user's old content, or nothing.
        const double posted = m_services.waiter.uptime();
        while (requests(primary) == *asked && m_services.waiter.uptime() - posted < readLimit) {
            auto polling = onMain(m_services.waiter.after(readPoll), life);
            co_await polling;
        }
        if (requests(primary) == *asked) {
            Log::info(QStringLiteral("Paste not read by the target in time: the text stays on the clipboard"));
            if (unknownField)
                giveBack();
            done.resume(Paste::unread);
            co_return;
        }
        // A window that shows nothing of itself may read on its own before the paste (a
        // browser watching the clipboard): it gets longer before its clipboard goes back.
        auto grace = onMain(m_services.waiter.after(unknownField ? unknownReadGrace : readGrace), life);
        co_await grace;
        // A clipboard manager reading every new content may have been the one asking: the
        // target still gets the time it always had.
        if (const double since = m_services.waiter.uptime() - posted; since < pasteWait) {
            auto rest = onMain(m_services.waiter.after(pasteWait - since), life);
            co_await rest;
        }
        // Where the field can be read, the text must show there before it counts as pasted.
        if (fieldBefore) {
            const double read = m_services.waiter.uptime();
            std::optional<qint64> now = fingerprint(target.element);
            while (now == fieldBefore && m_services.waiter.uptime() - read < arriveLimit) {
                auto polling = onMain(m_services.waiter.after(readPoll), life);
                co_await polling;
                now = fingerprint(target.element);
            }
            // A paste over a selection as long as itself leaves the count alone: the text
            // before the caret tells.
            if (now && now == fieldBefore && !placedRange(text, target)) {
                Log::info(QStringLiteral("Paste read but not shown in the field: the text stays on the clipboard"));
                done.resume(Paste::unread);
                co_return;
            }
            m_arrived = now.has_value();
        }
    } else {
        auto waiting = onMain(m_services.waiter.after(pasteWait), life);
        co_await waiting;
        m_arrived = fieldBefore && fingerprint(target.element).value_or(*fieldBefore) != *fieldBefore;
    }
    // Someone else wrote meanwhile: their content stays.
    if (m_services.clipboard.changeCount() == count) {
        if (keepOnClipboard)
            copyToClipboard(text);
        else
            write(std::nullopt, [&] { restore(saved); });
    }
    if (primary && primary->changeCount() == primaryCount)
        restore(*primary, savedPrimary);
    done.resume(Paste::posted);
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
