#include <gtest/gtest.h>

#include "core/text/sounds_like_command.h"
#include "core/text/terminals.h"

using namespace tovik;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
} // namespace

TEST(SoundsLikeCommand, EnglishAndSpanish)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"Make this shorter.", true},
        {u"Please, make it more formal please", true},
        {u"make this shorter and send it to them", false},
        {u"Could you fix the grammar in this email?", true},
        {u"translate this to German", true},
        {u"Rewrite this for my boss", true},
        {u"make it a little more casual", true},
        {u"turn this into a bulleted list", true},
        {u"\u00BFPuedes traducir esto al ingl\u00E9s?", false},
        {u"Trad\u00FAcelo al ingl\u00E9s", true},
        {u"\u00A1Hazlo m\u00E1s corto!", true},
        {u"corrige la ortograf\u00EDa de este correo", true},
        {u"Res\u00FAmelo", true},
        {u"traduce este texto al franc\u00E9s", true},
        {u"I went to the store to make this shorter today ok", false},
        {u"", false},
        {u"um okay please ", false},
        {u"fix it in the style of a pirate captain speaking to his crew", false},
        {u"Let\u2019s meet tomorrow", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SoundsLikeCommand::check(s(text)), expected) << s(text).toStdString();
}

TEST(SoundsLikeCommand, NoticeCap)
{
    using SoundsLikeCommand::NoticeCap::allows;
    const double now = 10000;
    EXPECT_TRUE(allows(0, std::nullopt, now));
    EXPECT_FALSE(allows(30, std::nullopt, now));
    EXPECT_TRUE(allows(29, std::nullopt, now));
    EXPECT_FALSE(allows(5, now - 599, now));
    EXPECT_TRUE(allows(5, now - 600, now));
    EXPECT_TRUE(allows(5, now + 1, now));
}

TEST(Terminals, AppsPanelsAndLabels)
{
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("com.apple.Terminal")));
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("org.gnome.Terminal")));
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("Alacritty")));
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("konsole")));
    EXPECT_FALSE(Terminals::isTerminalApp(QStringLiteral("firefox")));
    EXPECT_FALSE(Terminals::isTerminalApp(std::nullopt));
    EXPECT_TRUE(Terminals::hasTerminalPanel(QStringLiteral("com.microsoft.VSCode")));
    EXPECT_FALSE(Terminals::hasTerminalPanel(QStringLiteral("com.microsoft.vscode")));
    EXPECT_TRUE(Terminals::hasTerminalPanel(QStringLiteral("Code")));
    EXPECT_EQ(Terminals::bundles().size() >= 15, true);

    EXPECT_TRUE(Terminals::labelsTerminal({QStringLiteral("Terminal 1")}));
    EXPECT_FALSE(Terminals::labelsTerminal({QStringLiteral("terminals")}));
    EXPECT_TRUE(Terminals::labelsTerminal({std::nullopt, QStringLiteral("xterm-256color")}));
    EXPECT_FALSE(Terminals::labelsTerminal({std::nullopt, std::nullopt}));
    EXPECT_FALSE(Terminals::labelsTerminal({}));

    EXPECT_FALSE(Terminals::isTerminal(QStringLiteral("com.microsoft.VSCode"), {}));
    EXPECT_TRUE(Terminals::isTerminal(QStringLiteral("code"), {QStringLiteral("Terminal 2, bash")}));
    EXPECT_TRUE(Terminals::isTerminal(QStringLiteral("kitty"), {QStringLiteral("editor")}));
    EXPECT_FALSE(Terminals::isTerminal(std::nullopt, {QStringLiteral("terminal")}));
    EXPECT_FALSE(Terminals::isTerminal(QStringLiteral("org.gnome.TextEditor"), {QStringLiteral("terminal")}));
}

TEST(Terminals, EachTerminalPastesWithItsOwnKey)
{
    using Key = Terminals::PasteKey;
    const QList<std::pair<std::optional<QString>, Key>> cases{
        {QStringLiteral("XTerm"), Key::shiftInsert},       {QStringLiteral("UXTerm"), Key::shiftInsert},
        {QStringLiteral("URxvt"), Key::shiftInsert},       {QStringLiteral("st-256color"), Key::shiftInsert},
        {QStringLiteral("kitty"), Key::controlShiftV},     {QStringLiteral("Alacritty"), Key::controlShiftV},
        {QStringLiteral("Lxterminal"), Key::controlShiftV}, {QStringLiteral("code"), Key::controlShiftV},
        {std::nullopt, Key::controlShiftV},
    };
    for (const auto& [id, key] : cases)
        EXPECT_EQ(Terminals::pasteKey(id), key) << id.value_or(QStringLiteral("none")).toStdString();
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("XTerm")));
    EXPECT_TRUE(Terminals::isTerminalApp(QStringLiteral("st")));
    EXPECT_EQ(Terminals::pasteKeyName(Key::shiftInsert), QStringLiteral("Shift+Insert"));
    EXPECT_EQ(Terminals::pasteKeyName(Key::controlShiftV), QStringLiteral("Ctrl+Shift+V"));
}
