#pragma once

#include <QSizeF>
#include <QString>
#include <functional>

#include "ui/view/view.h"

namespace tovik::render {

// How a state is reached: drawn as built, under the pointer, or held down.
enum class Pointer { None, Hover, Press };

// One control in one state, rendered light and dark by "--render-design".
struct Sheet {
    QString name;
    std::function<ui::View()> build;
    QSizeF size;
    Pointer pointer = Pointer::None;
};

// The shared page components in their states.
std::vector<Sheet> componentSheets();

} // namespace tovik::render
