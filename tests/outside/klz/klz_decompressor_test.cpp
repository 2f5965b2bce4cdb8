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

  std::optional<std::string> Decompress(const std::string& bytes) const {
    const auto decompressor = Query<ISceneDecompressor>(RunCreator(CreateKlzDecompressor));
    std::string text;
    return decompressor->Decompress(FilePath(folder_.Write("a.klz", bytes)), text) ? std::optional(text) : std::nullopt;
  }

 private:
  ScratchFolder folder_;
};

TEST_F(KlzDecompressor, ReadsOnlyAWholeSoundStream) {
  const std::string text = "<KLRScene>" + std::string(200'000, ' ') + "</KLRScene>";
  const std::string packed = Compress(text);
  EXPECT_EQ(Decompress(packed), text);

  std::string wrongChecksum = packed;
  wrongChecksum[packed.size() - 6] ^= 1;
  for (const std::string& damaged : {wrongChecksum, packed.substr(0, packed.size() - 1), packed.substr(0, 40), text}) {
    EXPECT_EQ(Decompress(damaged), std::nullopt);
  }
}

TEST_F(KlzDecompressor, RefusesAFileThatExpandsTooFar) {
  constexpr size_t kMemberSize = 1 << 20;
  const std::string member = Compress(std::string(kMemberSize, ' '));
  std::string members;
  for (size_t size = 0; size <= kMaxKlzDocumentSize; size += kMemberSize) members += member;
  EXPECT_FALSE(Decompress(members).has_value());
}

}  // namespace
}  // namespace dioramix::testing
