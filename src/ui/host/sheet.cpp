#include "ui/host/sheet.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/view/node.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

constexpr QSize kSmallest(320, 120);
constexpr int kSlideMs = 250;
// As the window's modals dim what they cover.
const QColor kDim(0, 0, 0, 140);

// The sheets open now, by the runtime and identity of the view that presents them.
using SheetKey = std::pair<const Runtime*, QString>;
QHash<SheetKey, QPointer<SheetPanel>>& openPanels()
{
    static QHash<SheetKey, QPointer<SheetPanel>> panels;
    return panels;
}

void closeSheet(const SheetKey& key)
{
    if (QPointer<SheetPanel> panel = openPanels().take(key)) {
        panel->onSystemClose = nullptr;
        panel->deleteLater();
        panel->hide();
    }
}

void syncSheet(const SheetKey& key, bool shown, const std::function<View()>& body, const Binding<bool>& presented)
{
    QPointer<SheetPanel> panel = openPanels().value(key);
    if (!shown) {
        closeSheet(key);
        return;
    }
    if (panel) {
        panel->setContent(body);
        return;
    }
    ViewHost* host = ViewHost::of(key.first);
    if (!host)
        return; // drawn offscreen: no window to attach to
    panel = new SheetPanel(body, host->window(), !host->environment().reduceMotion);
    panel->onSystemClose = [key, presented] {
        closeSheet(key);
        presented.set(false);
    };
    openPanels().insert(key, panel);
    panel->show();
    panel->raise();
    panel->setFocus();
    // The sheet takes the focus as a modal does, its ring shown if the window's was.
    panel->host().takeFirstStop(host->focusVisible());
}

class SheetNode final : public ModifierNode {
public:
    SheetNode(View child, Binding<bool> presented, std::function<View()> body)
        : ModifierNode(std::move(child)), m_presented(std::move(presented)), m_body(std::move(body))
    {
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        const SheetKey key{&rt, self.id + QStringLiteral("#sheet")};
        rt.markSeen(key.second);
        // A presenter that leaves the tree takes its sheet with it.
        rt.disappearHandlers()[key.second] = [key] { closeSheet(key); };
        rt.afterLayout([key, shown = m_presented(), body = m_body, presented = m_presented] {
            syncSheet(key, shown, body, presented);
        });
    }

private:
    Binding<bool> m_presented;
    std::function<View()> m_body;
};

// Draws nothing itself.
const damage::Register<SheetNode> kSheetNode{damage::Kind{}};

} // namespace

SheetPanel::SheetPanel(std::function<View()> content, QWidget* window, bool animate)
    : QWidget(window)
    , m_frame(new QWidget(this))
{
    // The layer dims the window below (see paintEvent) and keeps the pointer from it.
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new ViewHost(std::move(content), m_frame);
    m_host->setBlendsOverParent(true); // the sheet's clear margins show the dimmed window
    layout->addWidget(m_host);
    setFocusProxy(m_host);
    window->installEventFilter(this);
    follow();
    if (animate) {
        const QRect rest = restingGeometry();
        m_slide = new QPropertyAnimation(m_frame, "pos", this);
        m_slide->setDuration(kSlideMs);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        m_slide->setStartValue(QPoint(rest.x(), -rest.height()));
        m_slide->setEndValue(rest.topLeft());
        m_frame->move(rest.x(), -rest.height());
        m_slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void SheetPanel::setContent(std::function<View()> content)
{
    m_host->setRoot(std::move(content));
    follow();
}

QRect SheetPanel::restingGeometry() const
{
    const QSize room = parentWidget()->size();
    const QSizeF ideal = m_host->idealSize();
    const int w = std::clamp(int(std::ceil(ideal.width())), kSmallest.width(), std::max(kSmallest.width(), room.width()));
    const int h = std::clamp(int(std::ceil(ideal.height())), kSmallest.height(), std::max(kSmallest.height(), room.height()));
    return {(room.width() - w) / 2, 0, w, h};
}

void SheetPanel::follow()
{
    setGeometry(parentWidget()->rect());
    const QRect rest = restingGeometry();
    m_frame->resize(rest.size());
    if (!m_slide)
        m_frame->move(rest.topLeft());
}

bool SheetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void SheetPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onSystemClose) {
        const auto close = onSystemClose; // closing deletes this panel later, not now
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SheetPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kDim);
}

void SheetPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // the window under the sheet takes no clicks
}

View sheet(View content, Binding<bool> isPresented, std::function<View()> body)
{
    return View(std::make_shared<SheetNode>(std::move(content), std::move(isPresented), std::move(body)));
}

QList<SheetPanel*> openSheets(QWidget* window)
{
    QList<SheetPanel*> panels;
    for (SheetPanel* panel : window->findChildren<SheetPanel*>(Qt::FindDirectChildrenOnly))
        if (openPanels().key(panel, {}).first)
            panels.append(panel);
    return panels;
}

} // namespace tovik::ui
