#include "app/insertion/editor_copy.h"
#include "app/insertion/inserter.h"
#include "app/insertion/operation_turn.h"
#include "app/insertion/waiter.h"
#include "core/log/log.h"
#include "platform/keys/key_poster.h"
#include "platform/workspace/workspace.h"
#include "core/concurrency/main_thread.h"

namespace tovik {

using Verdict = ClipboardWatch::Verdict;
using Status = Inserter::CopyAnswer::Status;
using CopyKind = CommandSelection::Copy::Kind;

namespace {
constexpr double modifierWait = 0.6;
constexpr double copyAnswerPoll = 0.025;
constexpr double noWriteLimit = 1.0;
constexpr double changingLimit = 1.5;
constexpr double lateTimerPeriod = 0.05;
constexpr double closingLimit = 5.0;
} // namespace

CopyPresses Inserter::currentPresses() const
{
    return copyPresses ? copyPresses() : CopyPresses();
}

Task<Inserter::CopyAnswer> Inserter::copySelection(std::optional<qint32> pid)
{
    MainThread::assertCurrent("Inserter::copySelection");
    const Continuation<CopyAnswer> done;
    copying(done, pid);
    return done.task();
}

MainTask Inserter::copying(Continuation<CopyAnswer> done, std::optional<qint32> pid)
{
    const LifeToken life = m_alive;
    Task<void> before;
    const OperationEnd<CopyAnswer> ending{done, takeTurn(before)};
    if (waitsForTurn(before)) {
        auto waiting = onMain(before, life);
        co_await waiting;
    }
    Waiter& waiter = m_services.waiter;
    auto releasing = onMain(modifiersReleased(everyModifier, modifierWait), life);
    co_await releasing;

    const auto front = m_services.workspace.frontmost();
    if (!front || !pid || front->pid != *pid) {
        Log::info(QStringLiteral("Command Mode: another app came to the front, no ⌘C"));
        done.resume(CopyAnswer{CommandSelection::Copy::of(CopyKind::unknown), Status::notSent, nullptr});
        co_return;
    }
    const AppChords::Keys keys = frontKeys();

    const qint64 since = m_services.clipboard.changeCount();
    const Snapshot saved = snapshot();
    const bool concealed = ClipboardWatch::concealed(saved.types());
    const double start = waiter.uptime();
    auto watch = std::make_shared<CopyWatch>();
    watch->state = ClipboardWatch(since, pid, pid, currentPresses(), concealed, start);
    watch->saved = saved;
    m_watches.append(watch);

    if (postingCopy)
        postingCopy(start);
    if (!postChord(keys.copy)) {
        Log::info(QStringLiteral("Command Mode: ⌘C couldn't be sent"));
        stopWatching(watch, Verdict::none);
        done.resume(CopyAnswer{CommandSelection::Copy::of(CopyKind::unknown), Status::notSent, nullptr});
        co_return;
    }

    for (;;) {
        auto polling = onMain(waiter.after(copyAnswerPoll), life);
        co_await polling;
        if (!watch->verdict)
            look(*watch);
        const double now = waiter.uptime();
        const double elapsed = now - start;
        if (watch->state.writes.isEmpty()) {
            if (elapsed >= noWriteLimit) {
                startTimer(watch);
                done.resume(CopyAnswer{CommandSelection::Copy::of(CopyKind::nothing), Status::sent, watch});
                co_return;
            }
            continue;
        }
        if (watch->state.writeOpen(now)) {
            if (elapsed >= changingLimit) {
                close(watch);
                Log::info(QStringLiteral("Command Mode: the clipboard kept changing under ⌘C"));
                done.resume(CopyAnswer{CommandSelection::Copy::of(CopyKind::unknown), Status::clipboardChanged, nullptr});
                co_return;
            }
            continue;
        }
        const Verdict verdict = watch->state.verdict(currentPresses());
        stopWatching(watch, verdict);
        if (verdict == Verdict::answer && watch->state.showsForeignWrite) {
            CommandSelection::Copy copy;
            if (watch->state.writes.last().empty) {
                copy = CommandSelection::Copy::ofText(QString(), std::nullopt);
            } else if (const auto text = m_services.clipboard.plainText()) {
                copy = CommandSelection::Copy::ofText(*text, editorMark());
            } else {
                copy = CommandSelection::Copy::of(CopyKind::notText);
            }
            write(std::nullopt, [&] { restore(watch->saved); });
            done.resume(CopyAnswer{copy, Status::sent, nullptr});
            co_return;
        }
        Log::info(QStringLiteral("Command Mode: the clipboard changed under ⌘C, not by the app's answer (")
                  + describe(*watch) + u')');
        done.resume(CopyAnswer{CommandSelection::Copy::of(CopyKind::unknown), Status::clipboardChanged, nullptr});
        co_return;
    }
}

void Inserter::look(CopyWatch& watch)
{
    if (watch.verdict)
        return;
    const auto front = m_services.workspace.frontmost();
    const ClipboardLedger ledger = m_ledger;
    watch.state.look(
        m_services.clipboard.changeCount(), front ? std::optional<qint32>(front->pid) : std::nullopt,
        [this] { return holdsNothing(); }, m_services.waiter.uptime(),
        [&ledger](qint64 count) { return ledger.isOwn(count); });
}

void Inserter::startTimer(const std::shared_ptr<CopyWatch>& watch)
{
    if (watch->stopTimer)
        watch->stopTimer();
    const LifeToken alive = m_alive;
    std::weak_ptr<CopyWatch> weakWatch = watch;
    watch->stopTimer = m_services.waiter.repeat(lateTimerPeriod, [this, alive, weakWatch] {
        const auto watch = weakWatch.lock();
        if (alive.expired() || !watch || watch->verdict) {
            if (watch && watch->stopTimer && !alive.expired()) {
                watch->stopTimer();
                watch->stopTimer = nullptr;
            }
            return;
        }
        look(*watch);
        if (watch->closing) {
            const double now = m_services.waiter.uptime();
            if (!watch->state.writeOpen(now)) {
                finish(watch);
            } else if (now - watch->closedAt > closingLimit) {
                stopWatching(watch, Verdict::someoneElse);
                Log::info(QStringLiteral("Command Mode: the clipboard kept changing after ⌘C (") + describe(*watch)
                          + QStringLiteral("), left as it is"));
            }
        }
        if (watch->verdict && watch->stopTimer) {
            watch->stopTimer();
            watch->stopTimer = nullptr;
        }
    });
}

void Inserter::close(const std::shared_ptr<CopyWatch>& watch)
{
    if (watch->closing)
        return;
    watch->closing = true;
    watch->closedAt = m_services.waiter.uptime();
    m_closing.append(watch);
    if (!watch->stopTimer)
        startTimer(watch);
}

Verdict Inserter::finish(const std::shared_ptr<CopyWatch>& watch)
{
    const Verdict verdict = watch->state.verdict(currentPresses());
    stopWatching(watch, verdict);
    if (verdict == Verdict::answer) {
        write(std::nullopt, [&] { restore(watch->saved); });
        Log::info(QStringLiteral("Command Mode: ⌘C's answer came late, clipboard put back"));
    } else if (verdict == Verdict::someoneElse) {
        Log::info(QStringLiteral("Command Mode: the clipboard changed after ⌘C (") + describe(*watch)
                  + QStringLiteral("), left as it is"));
    }
    return verdict;
}

void Inserter::stopWatching(const std::shared_ptr<CopyWatch>& watch, Verdict verdict)
{
    watch->verdict = verdict;
    if (watch->stopTimer) {
        watch->stopTimer();
        watch->stopTimer = nullptr;
    }
    m_watches.removeIf([&](const std::weak_ptr<CopyWatch>& weak) {
        const auto held = weak.lock();
        return !held || held == watch;
    });
    m_closing.removeAll(watch);
}

Verdict Inserter::check(const CopyAnswer& answer)
{
    const auto& watch = answer.watch;
    if (!watch)
        return Verdict::none;
    if (watch->verdict)
        return *watch->verdict;
    look(*watch);
    const Verdict verdict = watch->state.verdict(currentPresses());
    if (verdict == Verdict::none)
        return verdict;
    if (watch->state.writeOpen(m_services.waiter.uptime())) {
        close(watch);
        return verdict;
    }
    return finish(watch);
}

Verdict Inserter::settle(const CopyAnswer& answer)
{
    const auto& watch = answer.watch;
    if (!watch)
        return Verdict::none;
    if (watch->verdict)
        return *watch->verdict;
    look(*watch);
    const Verdict verdict = watch->state.verdict(currentPresses());
    if (verdict != Verdict::none && watch->state.writeOpen(m_services.waiter.uptime())) {
        close(watch);
        return verdict;
    }
    return finish(watch);
}

QList<std::shared_ptr<CopyWatch>> Inserter::openWatches()
{
    QList<std::shared_ptr<CopyWatch>> open;
    m_watches.removeIf([&](const std::weak_ptr<CopyWatch>& weak) {
        const auto held = weak.lock();
        if (!held || held->verdict)
            return true;
        open.append(held);
        return false;
    });
    return open;
}

QString Inserter::describe(const CopyWatch& watch) const
{
    QStringList parts;
    const auto& writes = watch.state.writes;
    parts.append(QString::number(writes.size()) + QStringLiteral(" write(s)"));
    const auto any = [&](auto predicate) { return std::any_of(writes.cbegin(), writes.cend(), predicate); };
    if (any([](const ClipboardWatch::Write& w) { return w.empty; }))
        parts.append(watch.state.savedConcealed ? QStringLiteral("left empty over a password") : QStringLiteral("left empty"));
    if (any([](const ClipboardWatch::Write& w) { return !w.fromApp; }))
        parts.append(QStringLiteral("another app in front"));
    const CopyPresses now = currentPresses();
    if (now.count != watch.state.presses.count)
        parts.append(QStringLiteral("a copy pressed"));
    if (now.echoes != watch.state.presses.echoes)
        parts.append(QStringLiteral("Tovik's ⌘C posted again"));
    return parts.join(QStringLiteral(", "));
}

bool Inserter::holdsNothing() const
{
    const platform::Clipboard& clipboard = m_services.clipboard;
    return ClipboardWatch::holdsNothing(clipboard.types(), [&clipboard] { return clipboard.plainText(); });
}

std::optional<bool> Inserter::editorMark() const
{
    for (const QString& type : m_services.clipboard.types()) {
        if (!type.contains(u"chromium") && !type.contains(u"vscode"))
            continue;
        const auto data = m_services.clipboard.data(type);
        if (!data)
            continue;
        if (const auto mark = EditorCopy::fromEmptySelection(*data))
            return mark;
    }
    return std::nullopt;
}

} // namespace tovik
