#pragma once

#include "app/practice/practice_text.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

// The mock applications of onboarding's learn steps: still drawings in fixed colours
// (the same in both appearances) around one real practice box. A click anywhere on the
// box's area gives it the keyboard; nothing else takes input.

// A team chat window: a colleague's message in "# launch" and the composer the user
// answers in. `name` greets the user; none leaves the greeting without a name.
struct SlackCardSpec {
    ui::Binding<QString> text;
    PracticeTextHandle* handle = nullptr;
    std::optional<QString> name;
};
ui::View SlackPracticeCard(const SlackCardSpec& spec);

// A mail compose window whose body is the practice box. `overlay` is drawn centred over
// the body and lets clicks through.
struct MailCardSpec {
    ui::Binding<QString> text;
    PracticeTextHandle* handle = nullptr;
    double bodyHeight = 170;
    ui::View overlay;
};
ui::View MailPracticeCard(const MailCardSpec& spec);

namespace LearnCards {
// The chat message, with or without the user's first name (used unchanged).
QString greeting(const std::optional<QString>& name);
} // namespace LearnCards

} // namespace tovik
