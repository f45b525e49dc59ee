#pragma once

namespace tovik::ui {

// Registers, once per process, the factory that exposes every view host's
// accessibility tree through Qt's accessibility interface (and so to AT-SPI).
void installAccessibleBridge();

} // namespace tovik::ui
