/*
 * Gives animation tests their tracks and targets. Track turns key text into a prepared animator by
 * way of Empty and Read, AddPuppet hangs a target with plain fields on it, and a test then
 * animates and reads those fields. The text context belongs to the whole test, so a change to it,
 * such as another version, holds for the tracks built afterwards.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/command_args.h"
#include "animation/keys/key_text.h"
#include "animation/keys/typed_keys_animators.h"
#include "support/leak_checked_test.h"

namespace dioramix {

/// A target with a property of each type that can be animated.
class Puppet : public Component<Puppet> {
 public:
  static PropertyRows Properties() {
    return {
        Row::Value<float>("real"_cc, &Self::real),     Row::Value<int32_t>("int_"_cc, &Self::integer),
        Row::Value<Point3>("loc_"_cc, &Self::place),   Row::Value<Point3>("rot_"_cc, &Self::degrees),
        Row::Value<Point3>("rrot"_cc, &Self::radians), Row::Value<Quat>("quat"_cc, &Self::turn),
    };
  }

  // Starts at -1, so that a written 0 can be told from no write at all.
  float real = -1;
  int32_t integer = -1;
  Point3 place;
  Point3 degrees;
  Point3 radians;
  Quat turn;
};

MATCHER_P(IsCloseTo, expected, "") {
  const KeyValue error = KeyValue(arg) - KeyValue(expected);
  *result_listener << "off by " << error[0] << ' ' << error[1] << ' ' << error[2] << ' ' << error[3];
  // This is the squared length of the error, so the limit is a distance of 0.0001: one component
  // off by 0.00005 gives 2.5e-9 and passes, one off by 0.0002 gives 4e-8 and fails.
  return Dot(error, error) < 1e-8f;
}

/// Builds tracks from key text, and fails a test that leaves an object alive.
class AnimationTest : public LeakCheckedTest {
 protected:
  /// A running animator of the named type.
  static ComPtr<KLRKeysAnimator> Empty(std::string_view type) {
    // The result of the lookup is dereferenced at once, so the type must be one that it knows.
    const ComPtr<KLRKeysAnimator> keys = MakeObject<TypedKeysAnimator>(*FindKeyKind(type));
    keys->ClearTime();
    return keys;
  }

  bool Read(KLRKeysAnimator& keys, std::string_view text, const std::vector<float>& times = {0, 1, 2, 3, 4}) {
    size_t index = 0;
    return ReadKeyValueText(text, keys, times, index, context);
  }

  /// By default the keys are a second apart.
  ComPtr<KLRKeysAnimator> Track(std::string_view type, std::string_view text,
                                const std::vector<float>& times = {0, 1, 2, 3, 4}) {
    const ComPtr<KLRKeysAnimator> keys = Empty(type);
    EXPECT_TRUE(Read(*keys, text, times)) << text << ": " << error;
    keys->UpdateDuration();
    keys->Prepare();
    return keys;
  }

  static ComPtr<Puppet> AddPuppet(KLRKeysAnimator& keys, FourCC property) {
    const ComPtr<Puppet> puppet = MakeObject<Puppet>();
    keys.AddTarget(puppet.Get(), property);
    return puppet;
  }

  std::string error;
  KeyTextContext context{.version = 4,
                         .resolve = [](std::string_view) { return nullptr; },
                         .reportError = [this](std::string_view message) { error = message; }};
};

template <size_t kCount>
bool SendCommand(IKLRComponent& component, FourCC command, const CommandArg (&args)[kCount]) {
  // The size is that of the whole array in bytes. It is known here because args is a reference to
  // an array; a pointer would lose the count.
  return component.DoCommand(nullptr, command, &args[0], sizeof(args));
}

inline CommandArg ObjectArg(IUnknown& object) { return {&object, property_type::kObject}; }

}  // namespace dioramix
