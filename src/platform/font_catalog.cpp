/*
 * Turns a family and style into an open FreeType face. Find answers from remembered queries;
 * otherwise Match builds a fontconfig pattern and takes the closest font file, and OpenFile keeps
 * that file's face for other queries that lead to it.
 */
#include "platform/font_catalog.h"

#include <memory>

namespace dioramix {
namespace {

/// Scenes can ask for any number of names, so the remembered answers are bounded.
constexpr size_t kMaxMatches = 4096;

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

void AddFamily(FcPattern* pattern, const char* family) {
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
}

Pattern MakePattern(const FaceQuery& query) {
  Pattern pattern(FcPatternCreate(), FcPatternDestroy);
  if (!pattern) return pattern;
  AddFamily(pattern.get(), query.family.c_str());
  // Families are tried in the order added, so this counts only as a second choice after the
  // requested one.
  if (query.fixedPitch) AddFamily(pattern.get(), "monospace");
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, query.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (query.character != 0) {
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, query.character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters);
    FcCharSetDestroy(characters);
  }
  return pattern;
}

}  // namespace

FontCatalog& FontCatalog::Get() {
  static FontCatalog catalog;
  return catalog;
}

FontCatalog::FontCatalog() {
  // A null config_ also marks a failed FreeType start, and Match then returns before it needs the
  // library.
  if (FT_Init_FreeType(&library_) == FT_Err_Ok) config_ = FcInitLoadConfigAndFonts();
}

FontCatalog::~FontCatalog() {
  if (config_) FcConfigDestroy(config_);
  // This also closes the faces that files_ still holds.
  if (library_) FT_Done_FreeType(library_);
}

FT_Face FontCatalog::Find(const FaceQuery& query) {
  if (const auto known = matches_.find(query); known != matches_.end()) return known->second;
  // Forgetting the answers closes nothing: files_ keeps the faces, so pointers handed out earlier
  // stay good. Null answers are remembered too.
  if (matches_.size() >= kMaxMatches) matches_.clear();
  return matches_[query] = Match(query);
}

FT_Face FontCatalog::Match(const FaceQuery& query) {
  const Pattern wanted = MakePattern(query);
  if (!config_ || !wanted) return nullptr;
  FcConfigSubstitute(config_, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());

  FcResult result = FcResultNoMatch;
  const Pattern found(FcFontMatch(config_, wanted.get(), &result), FcPatternDestroy);
  // Points into `found`, which must therefore outlive the call to OpenFile.
  FcChar8* path = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &path) != FcResultMatch) return nullptr;
  int index = 0;
  FcPatternGetInteger(found.get(), FC_INDEX, 0, &index);
  return OpenFile(reinterpret_cast<const char*>(path), index);
}

FT_Face FontCatalog::OpenFile(const char* path, int index) {
  FT_Face& face = files_[{path, index}];
  if (!face && FT_New_Face(library_, path, index, &face) != FT_Err_Ok) face = nullptr;
  // Scalability is only a preference in the pattern, so a bitmap font can still arrive here and is
  // turned away.
  return face && FT_IS_SCALABLE(face) ? face : nullptr;
}

}  // namespace dioramix
