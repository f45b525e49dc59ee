#include "ui/host/view_host.h"

#include <QApplication>

#include "ui/access/accessible_bridge.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/retired_trees.h"
#include "ui/render/offscreen.h"
#include "ui/view/derived_environment.h"
#include "ui/view/local_state.h"
#include "ui/view/measure_once.h"

namespace tovik::ui {

ViewHost::ViewHost(std::function<View()> root, QWidget* parent)
    : QWidget(parent)
    , m_root(std::move(root))
    , m_runtime(&m_steady)
    , m_clock(&m_steady, this)
    , m_popups(std::make_unique<PopupPresenter>(this))
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_runtime.setLiveEditors(true);
    installAccessibleBridge();
    m_runtime.setInvalidateHandler([this] {
        // A change of local state asks for its view alone; anything else for the whole root.
        if (const std::optional<QString> scope = invalidatingScope(m_runtime))
            invalidateScope(*scope);
        else
            invalidate();
    });
    connect(&m_clock, &FrameClock::tick, this, [this](double) { frameDue(); });
}

ViewHost::~ViewHost()
{
    // The editors go first: closing the window moves their focus out, and their watchers
    // write through the runtime's requests, which this host's members no longer hold then.
    for (const QPointer<QWidget>& editor : std::as_const(m_editors))
        delete editor.data();
    m_editors.clear();
    freeRetiredTrees();
    // A measurement made outside a pass is kept by the thread's tables until its runtime's
    // next pass, which this one will not run: they must not keep this window's views.
    measure_once::forget(m_runtime);
    derived_environment::release(m_runtime);
}

void ViewHost::setRoot(std::function<View()> root)
{
    m_root = std::move(root);
    invalidate();
}

void ViewHost::setEnvironment(const Environment& env)
{
    m_env = env;
    invalidate();
}

void ViewHost::setTimeSource(const TimeSource* time)
{
    m_runtime.setTimeSource(time ? time : &m_steady);
    invalidate();
}

QSizeF ViewHost::idealSize()
{
    View root = m_root ? m_root() : EmptyView();
    return rootSize(root, ProposedSize::unspecified(), m_runtime, m_env);
}

ViewHost* ViewHost::of(const Runtime* runtime)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets)
        if (auto* host = qobject_cast<ViewHost*>(w); host && &host->runtime() == runtime)
            return host;
    return nullptr;
}

} // namespace tovik::ui
