#pragma once

#include <QRectF>
#include <QString>
#include <functional>

#include "ui/interact/controls.h"
#include "ui/interact/editor_access.h"

namespace tovik::ui {

// What a text field asks of its host in one pass: an editor at a frame.
struct TextFieldRequest {
    QString id;
    QRectF frame;
    TextFieldSpec spec;
    Font font;
    Paint foreground;
    ColorScheme scheme = ColorScheme::Dark;
    std::function<void()> submit;
    bool enabled = true;
    EditorAccess access;
};

} // namespace tovik::ui
