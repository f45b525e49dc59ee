#include "app/pipeline/command_selection.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using CommandSelection::Copy;
using Decision = CommandSelection::Decision;
using Verdict = Inserter::Target::Verdict;

TEST(CommandSelectionTest, Blank)
{
    EXPECT_TRUE(CommandSelection::blank(QString()));
    EXPECT_TRUE(CommandSelection::blank(QStringLiteral(" \t\n\u200B")));
    EXPECT_FALSE(CommandSelection::blank(QStringLiteral(".")));
}

TEST(CommandSelectionTest, WhetherToCopy)
{
    int asked = 0;
    auto web = [&](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    const QString text = QStringLiteral("hello");
    const QString spaces = QStringLiteral("  ");
    EXPECT_FALSE(CommandSelection::shouldCopy(text, Verdict::editable, web(true), true));
    EXPECT_TRUE(CommandSelection::shouldCopy(std::nullopt, Verdict::notEditable, web(true), true));
    EXPECT_TRUE(CommandSelection::shouldCopy(std::nullopt, Verdict::editable, web(false), false));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(CommandSelection::shouldCopy(spaces, Verdict::editable, web(true), false));
    EXPECT_FALSE(CommandSelection::shouldCopy(spaces, Verdict::editable, web(false), false));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(CommandSelection::shouldCopy(spaces, Verdict::uncertain, web(false), false));
    EXPECT_FALSE(CommandSelection::shouldCopy(std::nullopt, Verdict::notEditable, web(true), false));
}

TEST(CommandSelectionTest, Decisions)
{
    const QString ax = QStringLiteral("selected");
    const QString line = QStringLiteral("let x = 1;\n");
    struct Case {
        const char* name;
        std::optional<QString> ax;
        std::optional<Copy> copy;
        bool copiesLine;
        Decision expected;
    };
    const Case cases[] = {
        {"ax without a copy", ax, std::nullopt, false, {Decision::Kind::rewrite, ax}},
        {"a copy that found nothing overrides ax", ax, Copy::of(Copy::Kind::nothing), false, {Decision::Kind::write, {}}},
        {"no text", std::nullopt, Copy::of(Copy::Kind::notText), false, {Decision::Kind::unsure, {}}},
        {"copied text", std::nullopt, Copy::ofText(QStringLiteral("abc"), std::nullopt), false, {Decision::Kind::rewrite, QStringLiteral("abc")}},
        {"blank copy", std::nullopt, Copy::ofText(QStringLiteral(" "), std::nullopt), false, {Decision::Kind::unsure, {}}},
        {"one line, no flag", std::nullopt, Copy::ofText(line, std::nullopt), true, {Decision::Kind::unsure, {}}},
        {"one line, flag false", std::nullopt, Copy::ofText(line, false), true, {Decision::Kind::rewrite, line}},
        {"one line, flag true", std::nullopt, Copy::ofText(line, true), true, {Decision::Kind::write, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandSelection::decide(c.ax, c.copy, c.copiesLine), c.expected) << c.name;
}

TEST(CommandSelectionTest, WholeLineEditors)
{
    EXPECT_TRUE(EditorCopy::copiesLineWithoutSelection(QStringLiteral("com.jetbrains.pycharm")));
    EXPECT_TRUE(EditorCopy::copiesLineWithoutSelection(QStringLiteral("Code")));
    EXPECT_TRUE(EditorCopy::copiesLineWithoutSelection(QStringLiteral("Code - OSS")));
    EXPECT_TRUE(EditorCopy::copiesLineWithoutSelection(QStringLiteral("jetbrains-studio")));
    EXPECT_FALSE(EditorCopy::copiesLineWithoutSelection(QStringLiteral("com.microsoft.vscode")));
    EXPECT_FALSE(EditorCopy::copiesLineWithoutSelection(std::nullopt));
    EXPECT_EQ(EditorCopy::isWholeLineCopy(QStringLiteral("a\nb\n"), std::nullopt), false);
    EXPECT_EQ(EditorCopy::isWholeLineCopy(QStringLiteral("abc"), std::nullopt), false);
    EXPECT_EQ(EditorCopy::isWholeLineCopy(QString(), std::nullopt), false);
    EXPECT_EQ(EditorCopy::isWholeLineCopy(QStringLiteral("abc\r\n"), std::nullopt), std::nullopt);
    EXPECT_EQ(EditorCopy::isWholeLineCopy(QStringLiteral("abc"), true), true);
}

} // namespace
} // namespace tovik
