/*
 * Measures loading a generated scene text, once against a bare expat parse of the same text and
 * once at two sizes. `MakeCrowdText` writes the text outside the timed work. Each timed load
 * starts with a fresh repository and scene and empties both at the end, so no run finds objects
 * left by an earlier one.
 */
#include <expat.h>
#include <malloc.h>

#include <string>

#include "comparison.h"
#include "loader/loader.h"

namespace dioramix::bench {
namespace {

/// Named, placed instances that share a geometry and a material.
std::string MakeCrowdText(int32_t count) {
  std::string text =
      "<KLRScene Version=\"5\">\n"
      "  <KLRGeometry Name=\"Shape\" Type=\"KLRCube\"/>\n"
      "  <KLRMaterial Name=\"Paint\"><KLRColor r=\"1\" g=\"0.5\" b=\"0\"/></KLRMaterial>\n";
  for (int32_t i = 0; i < count; ++i) {
    // Places the items on a grid of 100 columns with a spacing of 0.25: item 1234 gets x 8.50 and
    // y 3.00.
    text += FormatText(
        "  <KLRInstance Name=\"Item%d\">\n"
        "    <Transform><Translate x=\"%.2f\" y=\"%.2f\" z=\"0\"/></Transform>\n"
        "    <KLRGeometry Name=\"Shape\"/>\n"
        "    <KLRMaterial Name=\"Paint\"/>\n"
        "  </KLRInstance>\n",
        i, i % 100 * 0.25, i / 100 * 0.25);
  }
  return text + "</KLRScene>\n";
}

/// Includes taking the scene apart again.
void LoadScene(const std::string& text) {
  const auto repository = MakeObject<KLRRepository>();
  const auto scene = MakeObject<KLRScene>();
  scene->SetRepository(repository.Get());
  MakeObject<KLRLoadKLX>()->LoadText(scene.Get(), text, nullptr);
  benchmark::DoNotOptimize(scene->GetTopInstanceCount());
  scene->ResetScene();
  repository->Clear();
}

/// The allocator keeps a small scene's pages for the next run and returns a large one's, which would skew a comparison.
void LoadSceneAndReturnPages(const std::string& text) {
  LoadScene(text);
  malloc_trim(0);
}

void ParseOnly(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  // The empty handlers make expat report each element and its attributes, so the peer's time
  // includes that work but no use of the results.
  XML_SetElementHandler(
      parser, [](void*, const char*, const char**) {}, [](void*, const char*) {});
  // `XML_TRUE` marks this buffer as the last one, so the whole text is parsed in a single call.
  XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  XML_ParserFree(parser);
}

void LoadAgainstParser(benchmark::State& state) {
  const std::string text = MakeCrowdText(10'000);
  CompareWithPeer(
      state, "load", [&] { LoadScene(text); }, [&] { ParseOnly(text); });
}
DIORAMIX_BENCHMARK(LoadAgainstParser, "load", 20);

void LoadGrowth(benchmark::State& state) {
  const std::string small = MakeCrowdText(10'000);
  const std::string large = MakeCrowdText(100'000);
  // Shares the name "load" with the comparison above; in the report, the leading `growth` or
  // `ratio` tells the two lines apart.
  MeasureGrowth(
      state, "load", [&] { LoadSceneAndReturnPages(small); }, [&] { LoadSceneAndReturnPages(large); });
}
DIORAMIX_BENCHMARK(LoadGrowth, "load_growth", 5);

}  // namespace
}  // namespace dioramix::bench
