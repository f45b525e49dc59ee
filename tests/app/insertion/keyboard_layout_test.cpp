#include "app/insertion/keyboard_layout.h"
#include "platform/fake/fake_layout_source.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(KeyboardLayout, LowestKeyWinsAndMissesFallBack)
{
    auto layout = std::make_shared<platform::FakeLayoutSource>();
    layout->setKeys({{40, QStringLiteral("V")}, {41, QStringLiteral("v")}, {42, QStringLiteral("k")}});
    KeyboardLayout::setSource(layout);
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("v")), 40) << "lower-cased, lowest key code";
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("k")), 42);
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("c")), 54) << "fallback map";
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("q")), 55) << "the v key for anything else";
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("V")), 55) << "upper case is looked up as given";
}

TEST(KeyboardLayout, CachesPerLayoutAndRebuildsOnAMiss)
{
    auto layout = std::make_shared<platform::FakeLayoutSource>();
    layout->setKeys({{55, QStringLiteral("v")}});
    KeyboardLayout::setSource(layout);
    KeyboardLayout::keyCode(QStringLiteral("v"));
    KeyboardLayout::keyCode(QStringLiteral("v"));
    EXPECT_EQ(layout->builds(), 1);
    KeyboardLayout::keyCode(QStringLiteral("q"));
    EXPECT_EQ(layout->builds(), 2) << "a missing character is not remembered";

    layout->setKeys({{30, QStringLiteral("v")}});
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("v")), 55) << "an edited layout under the same id stays cached";
    layout->setSourceId(QStringLiteral("de#1"));
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("v")), 30);
    layout->setSourceId(std::nullopt);
    EXPECT_EQ(KeyboardLayout::keyCode(QStringLiteral("v")), 55);
}

} // namespace
} // namespace tovik
