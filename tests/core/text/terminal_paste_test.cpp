#include "core/text/terminal_paste.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(TerminalPaste, RemovesControlsAndSequencesAndFlattensLines)
{
    const struct {
        const char* name;
        QString text;
        QString safe;
    } cases[] = {
        {"plain text stays", QStringLiteral("git status -s"), QStringLiteral("git status -s")},
        {"every line break is a space", QStringLiteral("a\nb\rc\r\nd\u2028e\u2029f\u0085g\vh\fi"), QStringLiteral("a b c d e f g h i")},
        {"a tab is a space", QStringLiteral("a\tb"), QStringLiteral("a b")},
        {"C0 controls and DEL go", QStringLiteral("a\x03\x04\x1a\x7f" "b\x00" "c"), QStringLiteral("abc")},
        {"C1 controls go", QStringLiteral("a\u0080\u0091b"), QStringLiteral("ab")},
        {"a CSI sequence goes whole", QStringLiteral("a\x1b[201~b\x1b[1;31mc"), QStringLiteral("abc")},
        {"an 8-bit CSI goes whole", QStringLiteral("a\u009b2Jb"), QStringLiteral("ab")},
        {"an OSC ended by BEL", QStringLiteral("a\x1b]52;c;ZWNobw==\x07" "b"), QStringLiteral("ab")},
        {"an OSC ended by ESC \\", QStringLiteral("a\x1b]0;title\x1b\\b"), QStringLiteral("ab")},
        {"a DCS ended by the 8-bit terminator", QStringLiteral("a\u0090q\u009cb"), QStringLiteral("ab")},
        {"an unterminated string runs to the end", QStringLiteral("a\x1b]0;rm -rf ~\nls"), QStringLiteral("a")},
        {"a two-byte escape", QStringLiteral("a\x1b" "cb\x1b(Bc"), QStringLiteral("abc")},
        {"a lone escape at the end", QStringLiteral("ab\x1b"), QStringLiteral("ab")},
        {"letters beyond ASCII stay", QStringLiteral("caf\u00e9 \u00fcber \U0001F600"), QStringLiteral("caf\u00e9 \u00fcber \U0001F600")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalPaste::safe(c.text), c.safe) << c.name;
}

} // namespace
} // namespace tovik
