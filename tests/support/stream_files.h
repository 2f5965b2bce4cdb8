#pragma once

// What the tests of streams play, and where.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "component/repository.h"
#include "platform/message_box.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix::testing {

/// Gives the 0xAARRGGBB of each pixel, from the top left.
using Painter = std::function<uint32_t(int32_t x, int32_t y)>;

std::string MakeJpeg(int32_t width, int32_t height, const Painter& paint);
std::string MakePng(int32_t width, int32_t height, const Painter& paint);

/// A handler that prints "! script call()" when the event comes.
std::string ReportEvent(const std::string& event, const std::string& call);

/// 0xAARRGGBB, with each channel rounded to all or nothing.
uint32_t RoundedTexel(KLRTexture& texture, int32_t x, int32_t y);

/// A player in a folder of its own, whose message boxes are collected.
class StreamStage {
 public:
  StreamStage();
  ~StreamStage();

  /// Loads and settles the elements, in place of those played before.
  void Play(const std::string& elements);

  KLRScene& GetScene();
  template <class T>
  T* Find(std::string_view name) {
    return GetScene().GetRepository()->FindByName<T>(name);
  }

  ScratchFolder folder;
  ComPtr<ClassCatalog> classes = MakeClassCatalog();
  std::string complaints;
  std::optional<TestPlayer> player;
};

}  // namespace dioramix::testing
