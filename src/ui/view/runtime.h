#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/time/animation.h"
#include "ui/time/time_source.h"
#include "ui/view/view.h"

namespace tovik::ui {

// What persists between layout passes of one root view: state by identity,
// running animations, views kept alive while they transition out, and the time
// of the frame being built. A host owns one; an offscreen render makes its own.
class Runtime {
public:
    explicit Runtime(const TimeSource* time = nullptr);
    virtual ~Runtime() = default;
    // It points into its own tables.
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The time of the current pass, in seconds (read once per pass).
    double now() const { return m_now; }
    void setTimeSource(const TimeSource* time) { m_time = time; }
    const TimeSource* timeSource() const { return m_time; }

    // Starts a pass: reads the clock and forgets the previous pass's built bodies.
    void beginPass();
    void endPass();
    int pass() const { return m_pass; }

    // A state slot by identity; created with the initial value the first time. A slot
    // lives as long as its view: one not read during a pass is released at the end of
    // it, so a view that leaves and comes back starts from its initial value again.
    // A view of another kind taking the same identity gets a fresh slot of its own type.
    template <typename T>
    T& state(const QString& id, const T& initial)
    {
        auto it = m_state.find(id);
        if (it == m_state.end())
            it = m_state.emplace(id, std::any(initial)).first;
        else if (it->second.type() != typeid(T))
            it->second = initial;
        m_seen.insert(id, true);
        return *std::any_cast<T>(&it->second);
    }
    // State slots held now (one per stateful view in the tree).
    size_t stateSlots() const { return m_state.size(); }

    // The value shown for an animatable property: follows target, moving from the
    // shown value under the given animation when the target changes.
    double animate(const QString& key, double target, const std::optional<Animation>& animation,
                   std::optional<double> initial = std::nullopt);
    bool hasRunningAnimations() const;

    // A change of state (a binding written, a model changed): rebuild and redraw.
    void invalidate();
    // Something on screen moves: draw another frame soon.
    void requestFrame();
    // Something on screen changes at a known time (a timeline's next step): a frame then.
    void requestFrameAt(double time);
    // Something inside the local scope being laid out moves (a timeline, a running
    // animation): a frame of that scope alone, soon or at the time given. Outside any
    // scope it is a whole frame.
    void requestScopeFrame(std::optional<double> at = std::nullopt);
    // The earliest time asked for since the last pass laid out whoever asked, if any.
    std::optional<double> frameAt() const;
    void setInvalidateHandler(std::function<void()> f) { m_onInvalidate = std::move(f); }
    void setFrameHandler(std::function<void()> f) { m_onFrame = std::move(f); }
    // Whether any frame is asked for soon, whole or of a scope.
    bool frameRequested() const;
    // What a whole frame is asked for: soon, or at a time.
    bool wholeFrameRequested() const { return m_frameRequested; }
    std::optional<double> wholeFrameAt() const { return m_frameAt; }
    // Frames asked for by local scopes (none: soon), kept until a pass lays the scope out.
    struct ScopeFrame {
        QString scope;
        std::optional<double> at;
    };
    const std::vector<ScopeFrame>& scopeFrames() const { return m_scopeFrames; }

    // While one lives, the frames asked for inside its layout are the scope's own.
    class InScope {
    public:
        InScope(Runtime& runtime, const QString& scope) : m_runtime(runtime) { m_runtime.m_scopeStack.push_back(scope); }
        ~InScope() { m_runtime.m_scopeStack.pop_back(); }
        InScope(const InScope&) = delete;
        InScope& operator=(const InScope&) = delete;

    private:
        Runtime& m_runtime;
    };

    // Runs a state change so that the views it affects animate with the given curve.
    void withAnimation(const Animation& animation, const std::function<void()>& change);
    const std::optional<Animation>& pendingTransaction() const { return m_transaction; }

    // Bodies built lazily during one pass (state readers, timelines), by identity.
    std::unordered_map<QString, std::shared_ptr<const Node>>& bodies() { return m_bodies; }

    // Children of a container in the last pass, for views leaving with a transition;
    // kept while the container is laid out.
    struct Retained {
        QString key;
        View view;
        int index = 0;
        bool leaving = false;
    };
    std::vector<Retained>& retained(const QString& container)
    {
        m_seen.insert(container + QStringLiteral("#retained"), true);
        return m_retained[container];
    }

    // The shown phase of transitions (1 present, 0 gone), by the identity of the
    // transition; kept while the transition is laid out.
    void setTransitionPhase(const QString& id, double phase)
    {
        m_phases[id] = phase;
        m_seen.insert(id, true);
    }
    double transitionPhase(const QString& id) const { return m_phases.value(id, 1.0); }
    // True when every transition inside the view of that identity has run out.
    bool transitionsFinishedUnder(const QString& id) const;

    // Native editors wanted by text fields in this pass; a host sets live editors on
    // and places them, an offscreen render leaves the fields to draw static text.
    bool liveEditors() const { return m_liveEditors; }
    void setLiveEditors(bool on) { m_liveEditors = on; }
    std::vector<std::any>& editorRequests() { return m_editorRequests; }

    // The identity of the view holding the keyboard focus, when its ring shows (a host sets
    // it; focusable views draw their ring from it), and whether the next pass scrolls it into sight.
    const QString& focusedIdentity() const { return m_focused; }
    void setFocusedIdentity(const QString& id) { m_focused = id; }
    bool takeRevealFocused() { return std::exchange(m_revealFocused, false); }
    void setRevealFocused(bool on) { m_revealFocused = on; }
    // A view asking in this pass for the keyboard focus (a list's row reached by a key past
    // the rows placed before), and what to tell it once it has it; the host serves it.
    struct FocusClaim {
        QString id;
        std::function<void()> served;
        ClaimRing ring = ClaimRing::Shown;
    };
    void claimFocus(FocusClaim claim) { m_focusClaims.push_back(std::move(claim)); }
    std::vector<FocusClaim> takeFocusClaims() { return std::exchange(m_focusClaims, {}); }

    // The part of the root that shows through the scroll views being laid out (none
    // outside any): lazy stacks lay out only the rows that lie in it.
    std::optional<QRectF> visibleRect() const { return m_visible; }
    std::optional<QRectF> exchangeVisibleRect(std::optional<QRectF> rect) { return std::exchange(m_visible, rect); }

    // Callbacks to run after layout (frame readers, preference changes, appear).
    void afterLayout(std::function<void()> f) { m_after.push_back(std::move(f)); }
    std::vector<std::function<void()>> takeAfterLayout() { return std::exchange(m_after, {}); }

    // Identities seen in this pass (for onAppear / onDisappear).
    bool seenBefore(const QString& id) const { return m_lastSeen.contains(id); }
    void markSeen(const QString& id) { m_seen.insert(id, true); }
    QList<QString> vanished() const;
    QHash<QString, std::function<void()>>& disappearHandlers() { return m_disappear; }

private:
    struct Track {
        double from = 0;
        double to = 0;
        double start = 0;
        std::optional<Animation> animation;
        int lastPass = -1;
        // Its place among the tracks the last pass asked for, if it was asked then.
        int orderPass = -1;
        size_t order = 0;
    };
    using TrackEntry = std::pair<const QString, Track>;

    const TimeSource* m_time;
    double m_now = 0;
    int m_pass = 0;
    std::unordered_map<QString, std::any> m_state;
    std::unordered_map<QString, Track> m_tracks;
    // A pass asks for its animated properties in about the order the last one did: each is
    // looked for first where the last pass's order puts it, without hashing its identity.
    // Entries stay where they are until endPass() erases those no pass asked for.
    std::vector<TrackEntry*> m_trackOrder;
    std::vector<TrackEntry*> m_lastTrackOrder;
    int m_lastOrderPass = -1;
    size_t m_trackCursor = 0;
    std::unordered_map<QString, std::shared_ptr<const Node>> m_bodies;
    std::unordered_map<QString, std::vector<Retained>> m_retained;
    std::vector<std::function<void()>> m_after;
    QHash<QString, double> m_phases;
    QHash<QString, bool> m_seen;
    QHash<QString, bool> m_lastSeen;
    QHash<QString, std::function<void()>> m_disappear;
    std::optional<Animation> m_transaction;
    std::optional<Animation> m_nextTransaction;
    std::function<void()> m_onInvalidate;
    std::function<void()> m_onFrame;
    bool m_frameRequested = false;
    std::optional<double> m_frameAt;
    std::vector<ScopeFrame> m_scopeFrames;
    std::vector<QString> m_scopeStack;
    bool m_liveEditors = false;
    std::optional<QRectF> m_visible;
    std::vector<std::any> m_editorRequests;
    QString m_focused;
    bool m_revealFocused = false;
    std::vector<FocusClaim> m_focusClaims; // in the order they were placed
};

// A two-way handle on a value owned elsewhere (a state slot or a model field).
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    T operator()() const { return get(); }
    static Binding constant(T v)
    {
        return {[v] { return v; }, [](const T&) {}};
    }
};

} // namespace tovik::ui
