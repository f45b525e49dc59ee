#include "ui/host/panels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QHideEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace tovik::ui {

namespace {

PanelPresenters& presenters()
{
    static PanelPresenters make;
    return make;
}

ViewHost* fill(QWidget* owner, std::function<View()> root)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new ViewHost(std::move(root), owner);
    layout->addWidget(host);
    return host;
}

} // namespace

HostWindow::HostWindow(const QString& title, std::function<View()> root, QSize minimum, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_host(fill(this, std::move(root)))
{
    setWindowTitle(title);
    if (minimum.isValid())
        setMinimumSize(minimum);
}

QSize HostWindow::keepMinimum(QSize minimum, QSize room)
{
    QSize fits = room.isEmpty() ? minimum : minimum.boundedTo(room);
    if (fits != minimum && !m_scroll) {
        // Only a screen smaller than the view's smallest size puts the view in a scroll area;
        // every other window keeps the view as its one child.
        const bool focused = m_host->hasFocus();
        const bool shown = m_host->isVisible();
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        layout()->removeWidget(m_host);
        m_scroll->setWidget(m_host);
        layout()->addWidget(m_scroll);
        if (shown)
            m_host->show();
        if (focused)
            m_host->setFocus();
    }
    if (m_scroll) {
        m_host->setMinimumSize(minimum);
        // Short in one direction only: the window makes room for that scroll bar beside the
        // view, which then needs no bar the other way (a 1 px short laptop screen put both
        // bars on the onboarding window, and hid 15 px of it sideways).
        const int across = m_scroll->verticalScrollBar()->sizeHint().width();
        const int down = m_scroll->horizontalScrollBar()->sizeHint().height();
        const bool shortDown = minimum.height() > fits.height() && minimum.width() + across <= room.width();
        const bool shortAcross = minimum.width() > fits.width() && minimum.height() + down <= room.height();
        if (shortDown && !shortAcross)
            fits.setWidth(minimum.width() + across);
        if (shortAcross && !shortDown)
            fits.setHeight(minimum.height() + down);
        m_scroll->setHorizontalScrollBarPolicy(shortDown && !shortAcross ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        m_scroll->setVerticalScrollBarPolicy(shortAcross && !shortDown ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
    setMinimumSize(fits);
    return fits;
}

FloatingPanel::FloatingPanel(std::function<View()> root, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint)
    , m_host(fill(this, std::move(root)))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_host->setFocusPolicy(Qt::NoFocus);
}

FloatingPanel::~FloatingPanel()
{
    if (m_presenter)
        m_presenter->hide();
}

void setPanelPresenters(PanelPresenters make)
{
    presenters() = std::move(make);
}

void FloatingPanel::setVisible(bool visible)
{
    // A panel of a window (a menu, a tooltip) stays a pop-up of that window.
    if (!m_presenter && visible && !isVisible() && !parentWidget() && presenters()) {
        m_presenter = presenters()(objectName().isEmpty() ? QStringLiteral("tovik") : objectName());
        if (m_presenter) {
            m_presenter->onPointer = [this](PanelPresenter::Pointer kind, QPointF at) { pointer(kind, at); };
            m_standIn = std::make_unique<AccessibleStandIn>(this);
        }
    }
    if (!m_presenter) {
        QWidget::setVisible(visible);
        return;
    }
    // No window of ours: the widgets stay hidden, the host paints straight to the presenter,
    // and the show and hide are told as a window's are.
    if (visible == m_onPresenter)
        return;
    m_onPresenter = visible;
    if (visible) {
        QShowEvent shown;
        QCoreApplication::sendEvent(this, &shown);
        m_host->resize(size());
        applyInput();
        m_host->setPresenter([this](const QImage& image) { m_presenter->present(geometry(), image); },
                             [this] {
                                 // No window of Qt's shows the panel, so no resize event tells the host.
                                 if (m_host->size() != size()) {
                                     m_host->resize(size());
                                     m_host->invalidate();
                                 }
                             });
    } else {
        m_host->setPresenter({});
        m_pointerOver.reset();
        m_host->pointerLeave();
        m_presenter->hide();
        QHideEvent hidden;
        QCoreApplication::sendEvent(this, &hidden);
    }
    // As a window's show and hide tell a screen reader.
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(this, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&shown);
    }
}

void FloatingPanel::applyInput()
{
    if (m_presenter)
        m_presenter->setInputRegion(m_clickThrough ? std::optional<QRegion>(m_takesPointerIn) : std::nullopt);
}

void FloatingPanel::setTakesPointerIn(const QRegion& region)
{
    if (region == m_takesPointerIn)
        return;
    m_takesPointerIn = region;
    applyInput();
}

void FloatingPanel::pointer(PanelPresenter::Pointer kind, QPointF at)
{
    using P = PanelPresenter::Pointer;
    if (!m_onPresenter)
        return;
    switch (kind) {
    case P::enter:
    case P::motion:
        m_pointerAt = at;
        m_pointerOver = at;
        m_host->pointerMove(at);
        break;
    case P::press:
        m_host->pointerPress(m_pointerAt);
        break;
    case P::release:
        m_host->pointerRelease(m_pointerAt);
        break;
    case P::leave:
        m_pointerOver.reset();
        m_host->pointerLeave();
        break;
    }
}

void FloatingPanel::setClickThrough(bool on)
{
    if (on == m_clickThrough)
        return;
    m_clickThrough = on;
    applyInput();
    // The attribute first: while it is set, Qt makes the window input-transparent again
    // whatever its flag says, and a panel that should take clicks would never get one.
    setAttribute(Qt::WA_TransparentForMouseEvents, on);
    // The flag goes to the window as it stands: QWidget::setWindowFlag would unmap and map it
    // again, at pointer speed while the pill follows the pointer, and on Wayland that
    // re-creation races Qt's frame-callback thread and aborts in libwayland.
    const Qt::WindowFlags flags = on ? windowFlags() | Qt::WindowTransparentForInput : windowFlags() & ~Qt::WindowTransparentForInput;
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

void FloatingPanel::fitToContent()
{
    const QSizeF s = m_host->idealSize();
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

PopoverPanel::PopoverPanel(std::function<View()> root, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_host(fill(this, std::move(root)))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_host->setCutsWindowToDrawing(true);
}

QRect PopoverPanel::placement(const QRect& anchor, const QSize& size, const QRect& screen, PopoverEdge edge, int gap)
{
    return popupFrame(QRectF(anchor), QSizeF(size), {edge, PopupAlign::Leading, double(gap), true}, QRectF(screen)).toRect();
}

void PopoverPanel::showAt(const QRect& anchor, PopoverEdge edge, int gap)
{
    const QSizeF ideal = m_host->idealSize();
    const QSize size(int(std::ceil(ideal.width())), int(std::ceil(ideal.height())));
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    setGeometry(placement(anchor, size, area, edge, gap));
    show();
}

void PopoverPanel::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    Q_EMIT closed();
}

void PopoverPanel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && !m_host->key(e->key(), e->modifiers())) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tovik::ui
