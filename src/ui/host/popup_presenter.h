#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ui/host/panels.h"
#include "ui/view/popup.h"

namespace tovik::ui {

class Runtime;

// The one floating panel of a host, showing the pop-up its tree presents (a menu or a
// popover before a tooltip; of two menus, the one presented last). The panel is a child
// window of the host's window, so it reaches past the window's edges; it shows the
// content at its ideal size with a transparent margin for its shadow, in the dark scheme.
class PopupPresenter final : public QObject {
    Q_OBJECT
public:
    explicit PopupPresenter(ViewHost* host);
    ~PopupPresenter() override;

    // The transparent margin around the content, room for its shadow.
    static constexpr int pad = 28;

    // After each layout: shows, moves, refreshes or closes the panel for what is presented.
    void sync(const std::vector<PresentedPopup>& presented);
    // Closes what shows or waits now, running its dismissal handler.
    void dismiss();
    // Its host's view changed: a pop-up whose binding no longer presents it closes now.
    void ownerChanged();
    // Closes a tooltip alone (a press in the window: what the tip named is being used).
    void dismissTooltip();

    FloatingPanel* panel() const { return m_panel; }
    // A pop-up waiting for its delay to run out.
    bool isPending() const { return m_waiting.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const PresentedPopup& popup);
    void place();
    void close(bool tellOwner);
    std::optional<QRect> anchorOnScreen() const;

    ViewHost* m_host;
    QPointer<FloatingPanel> m_panel;
    std::optional<PresentedPopup> m_shown;
    std::optional<PresentedPopup> m_waiting;
    std::shared_ptr<View> m_content; // what the panel's root shows
    int m_serial = 0;                // tells a delay that ran out whether it still counts
};

// Closes the pop-up of the host whose runtime this is (a menu row that was picked, a
// button pressed under its tooltip), running its dismissal handler.
void dismissPopup(const Runtime* runtime);

} // namespace tovik::ui
