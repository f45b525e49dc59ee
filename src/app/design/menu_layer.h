#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "ui/host/panels.h"
#include "ui/view/view.h"


namespace tovik::design {

// The one drop-down panel of the application: shown under a control, right-aligned
// with it and 6 points below, moved with its window; closed by Escape (consumed), by
// a click in any other window of the application (passed on), when the control's
// window loses the keyboard, or when another menu opens.
class MenuLayer final : public QObject {
    Q_OBJECT
public:
    static MenuLayer& menu();

    // The transparent margin around the content, room for its shadow.
    static constexpr int pad = 28;
    // Where the panel (margin included) goes for a control's rectangle on screen.
    static QPoint origin(const QRect& control, const QSize& content);

    // Closes what is shown (running its close handler), then shows the content under
    // the control; without a window the handler runs at once and nothing shows.
    void show(ui::View content, QWidget* window, const QRect& controlOnScreen, std::function<void()> onClose);
    void close();
    bool isShowing() const { return m_panel != nullptr; }
    ui::FloatingPanel* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ui::FloatingPanel> m_panel;
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
};

} // namespace tovik::design
