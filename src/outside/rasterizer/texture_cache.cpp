/*
 * Finds the image of a surface by the address of its pixels together with its layout, format and
 * mipmapping, so one address can have several images. The first `Get` of an image in a scene
 * hashes the surface, and loads it again only if the hash differs or the entry is stale; later
 * calls in that scene return it as it is. `EndScene` advances the scene counter, so that the next
 * `Get` hashes again, and may erase idle images.
 */
#include "outside/rasterizer/texture_cache.h"

#include <array>
#include <bit>
#include <cstring>

namespace dioramix::raster {
namespace {

/// One frame takes several scenes (shadow, backdrop, objects), and each pick takes one.
constexpr uint64_t kScenesUntilIdle = 16;
constexpr size_t kIdleBytesKept = size_t{128} << 20;
constexpr size_t kIdleImagesKept = 1024;
/// Enough for all of a light map. Of a larger surface, evenly spaced rows are read.
constexpr size_t kFingerprintBytes = size_t{256} << 10;

uint64_t Stir(uint64_t hash, uint64_t word) { return std::rotl(hash ^ word, 29) * 0x9E3779B97F4A7C15; }

// At 32 bits, 1024 by 1024 pixels take 4 MiB, so the stride is 16 and 64 rows of 4096 bytes are
// hashed. What is left after the last whole 32 bytes is stirred in byte by byte, so padding after
// a row is not read.
uint64_t Fingerprint(const SurfaceDesc& surface) {
  const size_t rowBytes = static_cast<size_t>(surface.width) * static_cast<size_t>(surface.bitsPerPixel / 8);
  const auto rowStride = static_cast<int32_t>((rowBytes * surface.height - 1) / kFingerprintBytes + 1);
  uint64_t hash = 0;
  for (int32_t y = 0; y < surface.height; y += rowStride) {
    const uint8_t* row = surface.Row(y);
    size_t done = 0;
    for (std::array<uint64_t, 4> words; done + sizeof words <= rowBytes; done += sizeof words) {
      std::memcpy(words.data(), row + done, sizeof words);
      hash = Stir(hash, Stir(Stir(Stir(words[0], 0), words[1]), words[2]) + words[3]);
    }
    for (; done < rowBytes; ++done) hash = Stir(hash, row[done]);
  }
  return hash;
}

}  // namespace

const TextureImage& TextureCache::Get(const SurfaceDesc& surface, TexelFormat format, bool mipmapped) {
  Entry& entry = FindOrAdd(surface.bits,
                           {surface.width, surface.height, surface.bitsPerPixel, surface.rowStep, format, mipmapped});
  if (entry.stale || entry.lastScene != scene_) {
    const uint64_t fingerprint = Fingerprint(surface);
    if (entry.stale || entry.fingerprint != fingerprint) entry.image.Load(surface, format, mipmapped);
    entry.fingerprint = fingerprint;
    entry.lastScene = scene_;
    entry.stale = false;
  }
  return entry.image;
}

void TextureCache::Invalidate(const SurfaceDesc& surface) {
  for (auto [entry, end] = entries_.equal_range(surface.bits); entry != end; ++entry) entry->second.stale = true;
}

void TextureCache::EndScene() {
  // An image last used in scene 5 is idle from the end of scene 21 on.
  const auto isIdle = [this](const auto& entry) { return scene_ - entry.second.lastScene >= kScenesUntilIdle; };
  size_t idleBytes = 0;
  size_t idleImages = 0;
  for (const auto& entry : entries_) {
    if (!isIdle(entry)) continue;
    idleBytes += entry.second.image.Bytes();
    ++idleImages;
  }
  if (idleBytes > kIdleBytesKept || idleImages > kIdleImagesKept) {
    std::erase_if(entries_, isIdle);
    // The entry found last may be among those erased, so `FindOrAdd` has to search the map again.
    last_ = nullptr;
  }
  ++scene_;
}

TextureCache::Entry& TextureCache::FindOrAdd(const void* pixels, const Source& source) {
  if (last_ && lastPixels_ == pixels && last_->source == source) return *last_;
  lastPixels_ = pixels;
  for (auto [entry, end] = entries_.equal_range(pixels); entry != end; ++entry) {
    if (entry->second.source == source) return *(last_ = &entry->second);
  }
  return *(last_ = &entries_.emplace(pixels, Entry{source})->second);
}

}  // namespace dioramix::raster
