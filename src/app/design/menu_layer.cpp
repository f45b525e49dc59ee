#include "app/design/menu_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/host/panels.h"

namespace tovik::design {

using namespace tovik::ui;

MenuLayer& MenuLayer::menu()
{
    static MenuLayer* layer = new MenuLayer; // lives as long as the application
    return *layer;
}

QPoint MenuLayer::origin(const QRect& control, const QSize& content)
{
    // The visible content's right edge on the control's, its top 6 points below it.
    return {control.x() + control.width() - content.width() - pad, control.y() + control.height() + 6 - pad};
}

void MenuLayer::show(View content, QWidget* window, const QRect& controlOnScreen, std::function<void()> onClose)
{
    close();
    if (!window) {
        if (onClose)
            onClose();
        return;
    }
    m_onClose = std::move(onClose);
    m_window = window;
    const View padded = content.fixedSize().padding(pad).colorScheme(ColorScheme::Dark);
    auto* panel = new FloatingPanel([padded] { return padded; }, window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->fitToContent();
    const QSize visible = panel->size() - QSize(2 * pad, 2 * pad);
    panel->move(origin(controlOnScreen, visible));
    panel->show();
    m_panel = panel;
    qApp->installEventFilter(this);
}

void MenuLayer::close()
{
    if (!m_panel && !m_onClose)
        return;
    qApp->removeEventFilter(this);
    if (m_panel)
        m_panel->close();
    m_panel = nullptr;
    m_window = nullptr;
    if (auto handler = std::exchange(m_onClose, {}))
        handler();
}

bool MenuLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && m_panel && widget->window() != m_panel.data())
            close(); // the click goes on to its target
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == m_window.data())
            close();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tovik::design
