#pragma once

#include <functional>

#include "ui/view/environment.h"

class QWidget;

namespace tovik::ui {

// Handed the native editor of every hosted text field below it, after each pass: its
// owner can then focus it, select in it and style what the field's spec does not cover.
using EditorAccess = std::function<void(QWidget*)>;
const EnvironmentKey<EditorAccess>& editorAccessKey();

} // namespace tovik::ui
