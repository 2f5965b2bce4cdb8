/*
 * Packs text with zlib's gzip functions, damages or joins the results, and checks what the
 * decompressor makes of them. Both directions go through files in a scratch folder, and Decompress
 * turns the three possible outcomes into one value that can be compared.
 */
#include "outside/klz/klz_decompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "component/component_object.h"
#include "support/program.h"

namespace dioramix::testing {
namespace {

class KlzDecompressor : public ::testing::Test {
 protected:
  std::string Compress(const std::string& text) const {
    const std::string path = folder_.Path("packed.klz");
    gzFile file = gzopen(path.c_str(), "wb");
    gzfwrite(text.data(), 1, text.size(), file);
    gzclose(file);
    return ReadTextFile(path);
  }

  /// The text, or nothing for a damaged file.
  std::optional<std::string> Decompress(const std::string& bytes, size_t maxSize = size_t{1} << 20) const {
    const auto decompressor = Query<ISceneDecompressor>(RunCreator(CreateKlzDecompressor));
    // Filled beforehand, so that the check below shows that a failure clears the text.
    std::string text = "left over";
    const auto outcome = decompressor->Decompress(FilePath(folder_.Write("a.klz", bytes)), maxSize, text);
    if (outcome != ISceneDecompressor::Outcome::Unpacked) {
      EXPECT_EQ(text, "");
    }
    if (outcome == ISceneDecompressor::Outcome::TooLarge) return "too large";
    return outcome == ISceneDecompressor::Outcome::Unpacked ? std::optional(text) : std::nullopt;
  }

 private:
  ScratchFolder folder_;
};

TEST_F(KlzDecompressor, ReadsOnlyAWholeSoundStream) {
  const std::string text = "<KLRScene>" + std::string(200'000, ' ') + "</KLRScene>";
  const std::string packed = Compress(text);
  EXPECT_EQ(Decompress(packed), text);

  std::string wrongChecksum = packed;
  // A gzip member ends with four bytes of checksum and four of length, so the sixth byte from the
  // end belongs to the checksum.
  wrongChecksum[packed.size() - 6] ^= 1;
  // The others lack the last byte of the length, break off early, or were never packed.
  for (const std::string& damaged : {wrongChecksum, packed.substr(0, packed.size() - 1), packed.substr(0, 40), text}) {
    EXPECT_EQ(Decompress(damaged), std::nullopt);
  }
}

TEST_F(KlzDecompressor, RefusesAFileThatExpandsTooFarWhateverItsEndClaims) {
  constexpr size_t kMemberSize = 1 << 16;
  const std::string text(kMemberSize, ' ');
  const std::string member = Compress(text);
  EXPECT_EQ(Decompress(member, kMemberSize), text);
  // The limit itself is allowed, and one byte less is not.
  EXPECT_EQ(Decompress(member, kMemberSize - 1), "too large");

  // The length that the last member states is a guess, and no limit.
  EXPECT_EQ(Decompress(member + member + Compress(""), 3 * kMemberSize), text + text);
  // The end states 65536 bytes, well within the limit of 131072, but the three members together
  // make 196608.
  EXPECT_EQ(Decompress(member + member + member, 2 * kMemberSize), "too large");
}

}  // namespace
}  // namespace dioramix::testing
