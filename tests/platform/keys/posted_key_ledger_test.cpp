#include "platform/keys/key_event.h"
#include "platform/keys/posted_key_ledger.h"

#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(PostedKeyLedger, ClaimsEachPostedEventOnceAndForgetsOldOnes)
{
    PostedKeyLedger ledger;
    ledger.record(55, true, 10.0);
    ledger.record(55, false, 10.0);

    EXPECT_TRUE(ledger.claim(55, false, 10.01));
    EXPECT_FALSE(ledger.claim(55, false, 10.02)) << "one release posted, one claimed";
    EXPECT_TRUE(ledger.claim(55, true, 10.02));
    EXPECT_FALSE(ledger.claim(55, true, 10.03)) << "already claimed";

    ledger.record(54, true, 20.0);
    EXPECT_FALSE(ledger.claim(54, true, 20.0 + PostedKeyLedger::window + 0.01)) << "too old to be our echo";
    EXPECT_EQ(ledger.pending(), 0);
}

TEST(KeyModifiers, RightHandKeysCarryTheirOwnBit)
{
    using M = KeyModifier;
    EXPECT_EQ(modifiersOfKeySym(KeySyms::AltR), KeyModifiers(M::Alt) | M::RightAlt);
    EXPECT_EQ(modifiersOfKeySym(KeySyms::IsoLevel3Shift), KeyModifiers(M::Alt) | M::RightAlt);
    EXPECT_EQ(modifiersOfKeySym(KeySyms::AltL), KeyModifiers(M::Alt));
    EXPECT_EQ(modifiersOfKeySym(KeySyms::SuperR), KeyModifiers(M::Super) | M::RightSuper);
    EXPECT_EQ(modifiersOfKeySym(KeySyms::ControlR), KeyModifiers(M::Control));
    EXPECT_EQ(modifiersOfKeySym('v'), KeyModifiers());
}

} // namespace
} // namespace tovik::platform
