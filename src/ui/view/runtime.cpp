#include "ui/view/runtime.h"

#include "core/concurrency/main_thread.h"
#include "ui/view/derived_environment.h"
#include "ui/view/local_state.h"
#include "ui/view/measure_once.h"
#include "ui/view/state_slot.h"

#include <algorithm>
#include <cmath>

namespace tovik::ui {

namespace {

// Animations asked for by a runtime that runs no passes are not ordered past this.
constexpr size_t kMostOrdered = 1 << 16;

} // namespace

Runtime::Runtime(const TimeSource* time)
    : m_time(time)
{
}

void Runtime::beginPass()
{
    measure_once::forget(*this);
    derived_environment::release(*this);
    ++m_pass;
    m_trackCursor = 0;
    if (m_time)
        m_now = m_time->now();
    m_transaction = std::exchange(m_nextTransaction, std::nullopt);
    m_bodies.clear();
    if (const std::vector<QString>* scopes = LocalPass::scopesOf(*this)) {
        // Only the scopes are laid out: the rest stays seen, its frame requests and editors
        // stand (the host takes back the editors of the scopes).
        m_lastSeen = m_seen;
        m_seen.removeIf([scopes](const auto& entry) { return LocalPass::covers(*scopes, entry.key()); });
        // The scopes laid out ask again for the frames they still need.
        std::erase_if(m_scopeFrames, [scopes](const ScopeFrame& f) { return LocalPass::covers(*scopes, f.scope); });
        return;
    }
    // Emptied entry by entry, the table keeps its storage: a pass sees about as many
    // identities as the last, and growing the table anew each pass cost as much as the rest.
    std::swap(m_lastSeen, m_seen);
    m_seen.removeIf([](const auto&) { return true; });
    m_frameRequested = false;
    m_frameAt.reset();
    m_scopeFrames.clear();
    m_editorRequests.clear();
}

QList<QString> Runtime::vanished() const
{
    QList<QString> gone;
    for (auto it = m_lastSeen.constBegin(); it != m_lastSeen.constEnd(); ++it)
        if (!m_seen.contains(it.key()))
            gone.append(it.key());
    return gone;
}

void Runtime::endPass()
{
    measure_once::forget(*this);
    derived_environment::release(*this);
    for (const QString& id : vanished()) {
        if (auto it = m_disappear.find(id); it != m_disappear.end()) {
            auto action = *it;
            m_disappear.erase(it);
            m_after.push_back(std::move(action));
        }
    }
    // A property, state slot or transition not laid out in this pass belongs to a view
    // that left: it goes with the view. A local pass laid out its scopes only.
    const std::vector<QString>* scopes = LocalPass::scopesOf(*this);
    const auto laidOut = [scopes](const QString& key) { return !scopes || LocalPass::covers(*scopes, key); };
    // The order of this pass's tracks, for the next; what was asked for outside the pass may go below.
    m_lastTrackOrder.clear();
    for (TrackEntry* entry : m_trackOrder)
        if (entry->second.lastPass == m_pass) {
            entry->second.orderPass = m_pass;
            entry->second.order = m_lastTrackOrder.size();
            m_lastTrackOrder.push_back(entry);
        }
    m_trackOrder.clear();
    m_lastOrderPass = m_pass;
    std::erase_if(m_tracks, [&](const auto& entry) { return entry.second.lastPass != m_pass && laidOut(entry.first); });
    std::erase_if(m_state, [this](const auto& entry) { return !m_seen.contains(entry.first); });
    std::erase_if(m_retained,
                  [this](const auto& entry) { return !m_seen.contains(entry.first + QStringLiteral("#retained")); });
    m_phases.removeIf([this](const auto& entry) { return !m_seen.contains(entry.key()); });
    m_transaction.reset();
}

double Runtime::animate(const QString& key, double target, const std::optional<Animation>& animation,
                        std::optional<double> initial)
{
    TrackEntry* entry = nullptr;
    bool inserted = false;
    if (m_trackCursor < m_lastTrackOrder.size() && m_lastTrackOrder[m_trackCursor]->first == key) {
        entry = m_lastTrackOrder[m_trackCursor];
    } else {
        auto [it, added] = m_tracks.try_emplace(key);
        entry = &*it;
        inserted = added;
    }
    Track& t = entry->second;
    if (!inserted && t.orderPass == m_lastOrderPass)
        m_trackCursor = t.order + 1;
    if (m_trackOrder.size() < kMostOrdered)
        m_trackOrder.push_back(entry);
    auto shown = [this](const Track& tr) {
        if (!tr.animation)
            return tr.to;
        return tr.from + (tr.to - tr.from) * tr.animation->progress(m_now - tr.start);
    };
    if (inserted) {
        t.from = initial.value_or(target);
        t.to = target;
        t.start = m_now;
        if (initial && *initial != target && animation)
            t.animation = animation;
    } else if (target != t.to) {
        t.from = shown(t);
        t.to = target;
        t.start = m_now;
        t.animation = animation;
    } else if (t.animation && t.animation->isFinished(m_now - t.start)) {
        t.animation.reset();
    }
    t.lastPass = m_pass;
    if (t.animation && !t.animation->isFinished(m_now - t.start))
        requestScopeFrame();
    return shown(t);
}

bool Runtime::hasRunningAnimations() const
{
    for (const auto& [key, t] : m_tracks)
        if (t.animation && !t.animation->isFinished(m_now - t.start))
            return true;
    return false;
}

bool Runtime::transitionsFinishedUnder(const QString& id) const
{
    bool any = false;
    for (auto it = m_phases.constBegin(); it != m_phases.constEnd(); ++it) {
        if (it.key() != id && !it.key().startsWith(id + u'/'))
            continue;
        any = true;
        if (it.value() > 1e-3)
            return false;
    }
    return any;
}

void Runtime::invalidate()
{
    MainThread::assertCurrent("Runtime::invalidate");
    // A write inside withAnimation(): the pass it asks for animates under that curve.
    if (const Animation* curve = ambientAnimation())
        m_nextTransaction = *curve;
    if (m_onInvalidate)
        m_onInvalidate();
}

void Runtime::requestFrame()
{
    m_frameRequested = true;
    if (m_onFrame)
        m_onFrame();
}

void Runtime::requestFrameAt(double time)
{
    if (m_frameAt && *m_frameAt <= time)
        return;
    m_frameAt = time;
    if (m_onFrame)
        m_onFrame();
}

void Runtime::requestScopeFrame(std::optional<double> at)
{
    if (m_scopeStack.empty()) {
        if (at)
            requestFrameAt(*at);
        else
            requestFrame();
        return;
    }
    const QString& scope = m_scopeStack.back();
    auto it = std::find_if(m_scopeFrames.begin(), m_scopeFrames.end(), [&](const ScopeFrame& f) { return f.scope == scope; });
    if (it == m_scopeFrames.end())
        m_scopeFrames.push_back({scope, at});
    else if (it->at && (!at || *at < *it->at))
        it->at = at;
    else
        return;
    if (m_onFrame)
        m_onFrame();
}

bool Runtime::frameRequested() const
{
    return m_frameRequested ||
           std::any_of(m_scopeFrames.begin(), m_scopeFrames.end(), [](const ScopeFrame& f) { return !f.at; });
}

std::optional<double> Runtime::frameAt() const
{
    std::optional<double> at = m_frameAt;
    for (const ScopeFrame& f : m_scopeFrames)
        if (f.at && (!at || *f.at < *at))
            at = f.at;
    return at;
}

void Runtime::withAnimation(const Animation& animation, const std::function<void()>& change)
{
    m_nextTransaction = animation;
    change();
    invalidate();
}

} // namespace tovik::ui
