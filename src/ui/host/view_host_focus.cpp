// Keyboard focus: Tab stops, focus groups, claims, and the focus that follows a modal in and out.
#include "ui/host/view_host.h"

#include <QToolTip>

#include "ui/interact/focus.h"
#include "ui/interact/handlers.h"

namespace tovik::ui {

bool ViewHost::focusNextPrevChild(bool next)
{
    // Tab never leaves the host for another widget: it goes round the host's own stops
    // (a native editor's Tab comes here through its parent).
    moveFocus(next);
    return true;
}

bool ViewHost::moveFocus(bool forward)
{
    if (m_dirty)
        renderNow();
    const std::vector<FocusStop> stops = focusChain(focusScope(m_placed), m_focusId, m_groupMemory);
    if (stops.empty())
        return false;
    const int n = int(stops.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[size_t(i)].node->id == m_focusId)
            at = i;
    if (std::exchange(m_focusUnseen, false) && at >= 0 && forward) {
        // Tab first shows where the focus was put (a step that came after a click).
        focusStop({m_focusId, stops[size_t(at)].editor, stops[size_t(at)].group ? stops[size_t(at)].group->id : QString()}, true);
        return true;
    }
    const int to = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : -1) + n) % n;
    const FocusStop& stop = stops[size_t(to)];
    focusStop({stop.node->id, stop.editor, stop.group ? stop.group->id : QString()}, true);
    return true;
}

void ViewHost::focusFirst(bool visible)
{
    if (m_dirty)
        renderNow();
    const std::vector<FocusStop> stops = focusChain(focusScope(m_placed), {}, m_groupMemory);
    if (!stops.empty())
        focusStop({stops.front().node->id, stops.front().editor, stops.front().group ? stops.front().group->id : QString()},
                  visible);
}

void ViewHost::takeFirstStop(bool visible)
{
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            // A focus put inside already (a sheet's, with the ring its opener had) stays as it is.
            if (!visible && !m_focusId.isEmpty()) {
                const std::vector<const Placed*> path = placedPath(m_placed, m_focusId);
                if (std::find(path.begin(), path.end(), &focusScope(m_placed)) != path.end())
                    return;
            }
            focusFirst(visible);
            if (!visible && !m_focusId.isEmpty())
                m_focusUnseen = true;
        },
        Qt::QueuedConnection);
}

void ViewHost::focusStop(const FocusStopRef& stop, bool visible)
{
    m_focusUnseen = false;
    m_focusVisible = visible;
    m_focusId = stop.id;
    if (!stop.group.isEmpty())
        if (const std::vector<const Placed*> group = placedPath(m_placed, stop.group); !group.empty())
            m_groupMemory.insert(stop.group, focusMemory(*group.back(), stop.id));
    if (stop.editor) {
        m_runtime.setFocusedIdentity({});
        if (const QPointer<QWidget> editor = m_editors.value(stop.id))
            editor->setFocus(Qt::TabFocusReason);
    } else {
        // A host that never takes the keyboard (a floating panel) is handed its keys instead.
        if (!hasFocus() && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::TabFocusReason);
        m_runtime.setFocusedIdentity(visible ? stop.id : QString());
        m_runtime.setRevealFocused(visible);
        m_accessFocusPending = true;
    }
    m_focusTipPending = true;
    invalidate();
}

namespace {

// The tip of a focused view: on the view and what it wraps, else on the nearest view around it
// (as under the pointer, where the innermost tip wins).
QString tipOf(const std::vector<const Placed*>& path)
{
    for (const Placed* n = path.back();; n = &n->children.front()) {
        if (const QString help = handlersOf(*n).help; !help.isEmpty())
            return help;
        if (n->children.size() != 1 || n->children.front().frame != n->frame)
            break;
    }
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it)
        if (const QString help = handlersOf(**it).help; !help.isEmpty())
            return help;
    return {};
}

} // namespace

void ViewHost::showFocusTip()
{
    const std::vector<const Placed*> path = m_focusVisible ? placedPath(m_placed, m_focusId) : std::vector<const Placed*>{};
    const QString tip = path.empty() ? QString() : tipOf(path);
    if (tip.isEmpty()) {
        if (std::exchange(m_focusTipShown, false))
            QToolTip::hideText();
        return;
    }
    // Below the view, where the pointer's tip would stand under a pointer at its foot.
    const QRect frame = path.back()->frame.toAlignedRect();
    QToolTip::showText(mapToGlobal(QPoint(frame.center().x(), frame.bottom())), tip, this, frame);
    m_focusTipShown = true;
}

bool ViewHost::focusKey(int k, Qt::KeyboardModifiers modifiers)
{
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return moveFocus(k == Qt::Key_Tab && modifiers == Qt::NoModifier);
    const std::vector<const Placed*> path = placedPath(m_placed, m_focusId);
    if (path.empty())
        return false;
    // Inside an open modal only its own views take keys.
    const Placed& scope = focusScope(m_placed);
    if (std::find(path.begin(), path.end(), &scope) == path.end())
        return false;
    const Placed& focused = *path.back();
    if (!focused.environment().isEnabled)
        return false;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (const Handlers h = handlersOf(**it); h.keyPress && h.keyPress({k, modifiers}))
            return true;
    const Handlers own = handlersOf(focused);
    const bool press = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
    // A focus the pointer left (no ring) only tells Tab where to go on from: keys go to
    // the window's shortcuts (a form's default button on Return).
    if (!m_focusVisible)
        return false;
    if (press && modifiers == Qt::NoModifier && own.activate) {
        own.activate();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
        const Handlers h = handlersOf(**it);
        if (!h.focusGroup)
            continue;
        const std::vector<FocusMember> members = focusMembers(**it);
        int at = -1;
        for (int i = 0; i < int(members.size()); ++i)
            if (members[size_t(i)].node->id == focused.id)
                at = i;
        const double row = std::max(1.0, focused.frame.height());
        const int page = int((*it)->params[1] / row);
        int to = focusGroupStep(*h.focusGroup, k, at, int(members.size()), page);
        if (to < 0 && *h.focusGroup == FocusGroupKind::Menu && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
            to = focusTypeahead(members, QChar(k), at);
        if (to < 0)
            return false;
        focusStop({members[size_t(to)].node->id, members[size_t(to)].editor, (*it)->id}, true);
        return true;
    }
    return false;
}

void ViewHost::serveFocusClaim()
{
    for (const Runtime::FocusClaim& claim : m_runtime.takeFocusClaims()) {
        const std::vector<const Placed*> path = placedPath(m_placed, claim.id);
        // A view under an open modal gets nothing.
        if (path.empty() || std::find(path.begin(), path.end(), &focusScope(m_placed)) == path.end())
            continue;
        const bool ring = claim.ring == ClaimRing::Shown || m_focusVisible;
        QString group;
        for (auto it = path.rbegin(); it != path.rend() && group.isEmpty(); ++it)
            if (handlersOf(**it).focusGroup)
                group = (*it)->id;
        if (group.isEmpty()) {
            // A claim around groups goes to its first Tab stop: a group's stop is its chosen member.
            const std::vector<FocusStop> stops = focusChain(*path.back(), {}, m_groupMemory);
            if (stops.empty())
                continue;
            const FocusStop& first = stops.front();
            focusStop({first.node->id, first.editor, first.group ? first.group->id : QString()}, ring);
            m_focusUnseen = !ring;
        } else {
            const std::vector<FocusMember> inside = focusMembers(*path.back());
            if (inside.empty())
                continue;
            focusStop({inside.front().node->id, inside.front().editor, group}, ring);
            m_focusUnseen = !ring;
        }
        if (claim.served)
            claim.served();
        return;
    }
}

// The focused control went with this frame (a button that was only there while something
// ran, a card that was done): the focus goes to the stop that followed it, else the one
// before it, as a desktop toolkit moves it, rather than nowhere, where the next Tab would
// start again at the window's first stop and a screen reader would say nothing.
void ViewHost::keepFocusNearby(const Placed& before)
{
    if (m_focusId.isEmpty() || !placedPath(m_placed, m_focusId).empty() || !before.node)
        return;
    const std::vector<FocusStop> old = focusChain(focusScope(before), m_focusId, m_groupMemory);
    int at = -1;
    for (int i = 0; i < int(old.size()); ++i)
        if (old[size_t(i)].node->id == m_focusId)
            at = i;
    if (at < 0)
        return;
    std::vector<int> order;
    for (int i = at + 1; i < int(old.size()); ++i)
        order.push_back(i);
    for (int i = at - 1; i >= 0; --i)
        order.push_back(i);
    for (int i : order) {
        const FocusStop& stop = old[size_t(i)];
        if (!placedPath(m_placed, stop.node->id).empty()) {
            focusStop({stop.node->id, stop.editor, stop.group ? stop.group->id : QString()}, m_focusVisible);
            return;
        }
    }
}

void ViewHost::afterFrameFocus(const Placed& before)
{
    serveFocusClaim();
    const Placed& scope = focusScope(m_placed);
    const QString scopeId = &scope == &m_placed ? QString() : scope.id;
    if (scopeId == m_modalScope)
        keepFocusNearby(before);
    if (scopeId != m_modalScope) {
        const bool back = scopeId.isEmpty() ||
                          std::any_of(m_focusReturns.begin(), m_focusReturns.end(), [&](const FocusReturn& r) { return r.scope == scopeId; });
        m_modalScope = scopeId;
        if (back) {
            QString opener;
            while (!m_focusReturns.empty() && m_focusReturns.back().scope != scopeId) {
                opener = m_focusReturns.back().opener;
                m_focusReturns.pop_back();
            }
            const std::vector<const Placed*> path = placedPath(m_placed, opener);
            if (!path.empty())
                focusStop({opener, handlersOf(*path.back()).editor, {}}, m_focusVisible);
            else
                takeFirstStop(m_focusVisible); // nothing opened it (it came with the window): the window's first stop
        } else {
            m_focusReturns.push_back({scopeId, m_focusId});
            m_focusId.clear();
            m_runtime.setFocusedIdentity({});
            takeFirstStop(m_focusVisible);
        }
    }
    if (std::exchange(m_focusTipPending, false))
        showFocusTip();
    tellScreenReader();
}

} // namespace tovik::ui
