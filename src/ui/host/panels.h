#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "ui/host/view_host.h"
#include "ui/view/popup.h"

namespace tovik::ui {

// A top-level window showing a root view, with a title and a minimum size.
class HostWindow final : public QWidget {
    Q_OBJECT
public:
    HostWindow(const QString& title, std::function<View()> root, QSize minimum = {}, QWidget* parent = nullptr);
    ViewHost& host() { return *m_host; }

private:
    ViewHost* m_host;
};

// A frameless panel that floats above other windows and never takes the keyboard
// focus; with click-through on, pointer events pass to the windows below.
class FloatingPanel final : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(std::function<View()> root, QWidget* parent = nullptr);
    ViewHost& host() { return *m_host; }

    void setClickThrough(bool on);
    bool clickThrough() const { return m_clickThrough; }
    // Sizes the panel to the view's ideal size.
    void fitToContent();

private:
    ViewHost* m_host;
    bool m_clickThrough = false;
};

using PopoverEdge = PopupEdge;

// A menu or popover panel anchored to a rectangle on screen: sized to its view,
// placed on the preferred edge (the other side when the screen has no room there),
// kept on the screen, and closed by a click outside it or by Escape.
class PopoverPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PopoverPanel(std::function<View()> root, QWidget* parent = nullptr);
    ViewHost& host() { return *m_host; }

    void showAt(const QRect& anchor, PopoverEdge edge = PopoverEdge::Below, int gap = 6);
    // Where the panel goes for an anchor, a size and the screen's available area.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen, PopoverEdge edge, int gap);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    ViewHost* m_host;
};

} // namespace tovik::ui
