/*
 * Plays sounds of known level through SDL's disk driver, which writes the mixed samples to a file,
 * and polls the end of that file until the expected level shows up. The driver is chosen by
 * environment variables, which must be set before the desktop is connected.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/sound.h"
#include "player/module_loader.h"
#include "support/media_files.h"
#include "support/program.h"

namespace dioramix {
namespace {

using namespace testing;

/// Whether a sample of that level comes to be recorded.
bool AwaitLevel(const std::string& recording, float level) {
  for (int32_t tries = 0; tries < 2000; ++tries, std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    const std::string bytes = ReadTextFile(recording);
    // The left and right samples that were written last.
    float latest[2] = {-1, -1};
    // Rounds down to whole pairs of floats, as the file may be read in the middle of a write: of
    // 30 bytes 24 count, and the last pair starts at 16.
    const size_t end = bytes.size() / sizeof latest * sizeof latest;
    if (end > 0) std::memcpy(latest, &bytes[end - sizeof latest], sizeof latest);
    if (std::abs(latest[0] - level) < 0.02f && std::abs(latest[1] - level) < 0.02f) return true;
  }
  return false;
}

TEST(SoundOutput, OpensTheDeviceForTheFirstSoundAndMixesThoseThatPlay) {
  const ScratchFolder folder;
  const std::string recording = folder.Path("out.raw");
  const char* const kSettings[][2] = {
      {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recording.c_str()}};
  for (const auto& [name, value] : kSettings) setenv(name, value, 1);

  std::string reason;
  const auto desktop = ConnectDesktop(reason);
  ASSERT_TRUE(desktop) << reason;
  const auto quarter = Sound::Open(FilePath(folder.Write("a.wav", MakeWav(20000, 0x2000))), "wav");
  const auto half = Sound::Open(FilePath(folder.Write("b.wav", MakeWav(20000, 0x4000))), "wav");
  // Opening sounds must not open the device yet; only playing does.
  EXPECT_FALSE(std::filesystem::exists(recording));

  // Of a full scale of 0x8000, 0x2000 is 0.25 and 0x4000 is 0.5, so both together give 0.75.
  quarter->Play();
  EXPECT_TRUE(AwaitLevel(recording, 0.25f));
  half->Play();
  EXPECT_TRUE(AwaitLevel(recording, 0.75f));
  quarter->Stop();
  EXPECT_TRUE(AwaitLevel(recording, 0.5f));

  for (const auto& [name, value] : kSettings) unsetenv(name);
}

}  // namespace
}  // namespace dioramix
