#pragma once

#include <gtest/gtest.h>

#include "component/live_objects.h"
#include "platform/window.h"

namespace dioramix {

/// Fails a test that leaves objects or windows behind, once the members of its fixture have gone.
class LeakCheckedTest : public ::testing::Test {
 protected:
  ~LeakCheckedTest() override {
    EXPECT_EQ(GetLiveObjectCount(), objectsBefore_);
    EXPECT_TRUE(GetAllWindows().empty());
  }

 private:
  const int32_t objectsBefore_ = GetLiveObjectCount();
};

}  // namespace dioramix
