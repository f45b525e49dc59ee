// Where a frame is shown beyond the widget itself: the modal layer over the root, a presenter
// for a surface that is no window of Qt's, and the cut of a floating window to its drawing.
#include "ui/host/view_host.h"

#include "ui/host/window_shape.h"
#include "ui/time/transition.h"

namespace tovik::ui {

void ViewHost::setPresenter(std::function<void(const QImage&)> present, std::function<void()> beforeFrame)
{
    m_present = std::move(present);
    m_beforeFrame = m_present ? std::move(beforeFrame) : nullptr;
    if (m_present) {
        m_dirty = true;
        m_wholeDirty = true;
        requestPaint();
    }
}

void ViewHost::presentModal(Modal modal)
{
    m_runtime.withAnimation(Animation::spring(0.3, 0.86), [&] {
        m_modal = std::move(modal);
        ++m_modalSerial;
    });
}

void ViewHost::dismissModal()
{
    if (!m_modal)
        return;
    auto onDismiss = m_modal->onDismiss;
    m_runtime.withAnimation(Animation::spring(0.3, 0.86), [&] { m_modal.reset(); });
    if (onDismiss)
        onDismiss();
}

View ViewHost::buildRoot()
{
    View root = m_root ? m_root() : EmptyView();
    std::vector<View> layers{root.id(QStringLiteral("root"))};
    if (m_modal) {
        const bool backdropDismisses = m_modal->dismissOnBackdrop;
        View backdrop = ColorView(m_modal->backdrop).onTapGesture([this, backdropDismisses] {
            if (backdropDismisses)
                dismissModal();
        });
        View layer = ZStack(Alignment::center(),
                            {backdrop.transition(Transition::opacity()),
                             m_modal->content.transition(Transition::scale(0.97).combined(Transition::opacity()))})
                         .keyboardShortcut({Qt::Key_Escape, {}}, [this] { dismissModal(); })
                         .accessibilityElement(AccessibilityChildren::Contain)
                         .accessibilityAddTraits(Trait::Modal)
                         .zIndex(1);
        layers.push_back(layer.transition(Transition::opacity()).id(QStringLiteral("modal-%1").arg(m_modalSerial)));
    }
    return ZStack(Alignment::center(), std::move(layers)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

void ViewHost::cutWindowToDrawing()
{
    QWidget* shaped = window();
    if (desktopComposites()) {
        m_grownMask.reset();
        if (!shaped->mask().isEmpty())
            shaped->clearMask();
        return;
    }
    QRegion region = drawnRegion(m_image, m_image.width() / std::max(1.0, double(width())), m_cutAlpha).translated(mapTo(shaped, QPoint()));
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1); // an empty mask would show the whole window
    // What the frame left goes at once; what it reached only once its pixels are on the
    // server, after this paint is flushed: shaped in earlier, it would show black meanwhile.
    const QRegion mask = shaped->mask();
    const QRegion now = mask.isEmpty() ? region : region & mask;
    if (now != mask)
        shaped->setMask(now.isEmpty() ? QRegion(0, 0, 1, 1) : now);
    const bool waiting = m_grownMask.has_value();
    m_grownMask.reset();
    if (region == shaped->mask())
        return;
    m_grownMask = region;
    if (!waiting)
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto grown = std::exchange(m_grownMask, std::nullopt);
                QWidget* shaped = window();
                if (!grown || !m_cutsWindow || *grown == shaped->mask())
                    return;
                const QRegion before = shaped->mask();
                shaped->setMask(*grown);
                // The server kept no pixels where the window was cut away: they are sent again.
                update((*grown - before).translated(-mapTo(shaped, QPoint())));
            },
            Qt::QueuedConnection);
}

} // namespace tovik::ui
