/*
 * Checks that slow frames switch a quality off and fast ones bring it back.
 */
#include "scene/render/quality_gate.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

TEST(QualityGate, OneSlowFrameCostsAQualityUntilEnoughFastOnesHaveFollowed) {
  QualityGate gate;
  gate.antiAliasMaxMs = 40;
  gate.effectsMaxMs = 0;
  gate.RecordFrame(50);
  // Asks before recording, so only the sixth fast frame restores it.
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_FALSE(gate.AffordsAntiAlias()) << frame;
    gate.RecordFrame(19);
  }
  EXPECT_TRUE(gate.AffordsAntiAlias());
  EXPECT_FALSE(gate.AffordsEffects());
}

}  // namespace
}  // namespace dioramix
