#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/host/view_host.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

class QPropertyAnimation;

namespace tovik::ui {

// A sheet: a panel attached to its window's top edge that slides down over the window
// and takes its input until it goes. It belongs to the window, not to the view tree: a
// layer over the whole window swallows the pointer, and the panel sits at its top centre,
// sized to its content within the window. Escape is the system's way to close it, which
// reports through onSystemClose; closing it from the program does not.
class SheetPanel final : public QWidget {
    Q_OBJECT
public:
    SheetPanel(std::function<View()> content, QWidget* window, bool animate);

    ViewHost& host() { return *m_host; }
    void setContent(std::function<View()> content);
    // The panel's rectangle in the window once it has slid in.
    QRect restingGeometry() const;

    std::function<void()> onSystemClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* m_frame;
    ViewHost* m_host;
    QPointer<QPropertyAnimation> m_slide;
};

// Presents `body` as a sheet over the window of the host that shows `content`, while
// `isPresented` reads true. The system closing it writes false. Offscreen renders have
// no window, so they show no sheet.
View sheet(View content, Binding<bool> isPresented, std::function<View()> body);

// The sheets open over a window, oldest first.
QList<SheetPanel*> openSheets(QWidget* window);

} // namespace tovik::ui
