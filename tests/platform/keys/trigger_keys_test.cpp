#include "platform/keys/trigger_keys.h"

#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(TriggerKeys, RightAltAndRightSuperStandForTheStoredNames)
{
    const QString rightOption = QStringLiteral("rightOption");
    const QString fn = QStringLiteral("fn");
    EXPECT_TRUE(TriggerKeys::isTriggerKey(rightOption, KeySyms::AltR));
    EXPECT_TRUE(TriggerKeys::isTriggerKey(rightOption, KeySyms::IsoLevel3Shift));
    EXPECT_FALSE(TriggerKeys::isTriggerKey(rightOption, KeySyms::AltL)) << "the left Alt key reports nothing";
    EXPECT_TRUE(TriggerKeys::isTriggerKey(fn, KeySyms::SuperR));
    EXPECT_FALSE(TriggerKeys::isTriggerKey(fn, KeySyms::AltR));
    EXPECT_FALSE(TriggerKeys::isTriggerKey(QStringLiteral("capsLock"), KeySyms::SuperR));
    EXPECT_TRUE(TriggerKeys::isHeld(fn, KeyModifiers(KeyModifier::Super) | KeyModifier::RightSuper));
    EXPECT_FALSE(TriggerKeys::isHeld(fn, KeyModifiers(KeyModifier::Super)));
}

} // namespace
} // namespace tovik::platform
