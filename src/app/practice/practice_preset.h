#pragma once

#include "ui/view/environment.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

// What a render shows of a practice lesson in place of a fresh start: the passage its box
// draws selected, and the text, finished state and pending change its modal opens with.
// It travels in the environment of the views drawn, so it ends with the render; the
// live program has none.
struct PracticePreset {
    std::optional<QString> highlight;
    std::optional<QString> text;
    bool done = false;
    std::optional<QString> note;
};

const ui::EnvironmentKey<PracticePreset>& practicePresetKey();

// `content` drawn under `preset`.
inline ui::View withPracticePreset(ui::View content, PracticePreset preset)
{
    return content.environment(practicePresetKey(), std::move(preset));
}

} // namespace tovik
