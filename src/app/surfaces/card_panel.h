#pragma once

#include "ui/draw/color.h"
#include "ui/host/panels.h"

#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

namespace tovik {

namespace platform {
class Screens;
}

// The panel every floating card sits in (the command note, the notices, the answer
// card): frameless, above other windows on every desktop, never taking the keyboard
// focus, letting the mouse through until a card asks for it. Named "CommandNotePanel",
// by which the self-test finds the cards among the program's windows.
std::unique_ptr<ui::FloatingPanel> makeCardPanel(std::function<ui::View()> root);

// Brings a card panel to the front without activating the program.
void orderFront(ui::FloatingPanel& panel, platform::Screens& screens);

// Without a compositor the clear margin around a card, its shadow and what its entrance has
// not reached yet would show black: each painted frame cuts the panel to where it is at least
// three quarters opaque, its shadow left out. With one, nothing. Asked of the view kit's
// desktopComposites() at each show.
void cutToDrawing(ui::FloatingPanel& panel);

// Where a card of a size stands centred above the bottom of the working area: its
// bottom edge `above` points over the area's bottom (desktop coordinates, y down).
// None when there is no screen.
std::optional<QRect> cardFrameAbovePill(const platform::Screens& screens, QSize size, double above);

// The spark mark, `size` points square.
ui::View CommandSpark(double size, const ui::Color& color);

} // namespace tovik
