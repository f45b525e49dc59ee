#pragma once

#include "ui/view/environment.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// What a render shows of a practice lesson in place of a fresh start, the lessons' part of
// the render scenario: the passage its box draws selected, and the text, finished state and
// pending change its modal opens with. The live program has none.
struct PracticeScenario {
    std::optional<QString> highlight;
    std::optional<QString> text;
    bool done = false;
    std::optional<QString> note;
};

const ui::EnvironmentKey<std::shared_ptr<const PracticeScenario>>& practiceScenarioKey();
// The part of the views being built: a fresh start when none was set.
const PracticeScenario& practiceScenario(const ui::Environment& env);

} // namespace tovik
