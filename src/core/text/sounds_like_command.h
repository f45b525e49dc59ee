#pragma once

#include <QString>
#include <optional>

// Whether a finished dictation reads like an instruction to rewrite text ("make this
// shorter", "traduce esto al inglés") rather than text to type.
namespace tovik::SoundsLikeCommand {

constexpr int maxWords = 9;

bool check(const QString& text);

// How often the "That sounded like a command" notice may be shown.
namespace NoticeCap {
constexpr int lifetime = 30;
constexpr double gap = 600; // seconds

// `last` and `now` are seconds on one clock; a clock that went back allows a notice.
bool allows(int shown, std::optional<double> last, double now);
} // namespace NoticeCap

} // namespace tovik::SoundsLikeCommand
