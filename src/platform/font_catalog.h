#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <compare>
#include <map>
#include <string>
#include <utility>

namespace dioramix {

struct FaceQuery {
  std::string family;
  bool bold = false;
  bool italic = false;
  bool fixedPitch = false;
  char32_t character = 0;  ///< One that the face should have; 0 for no such wish.

  auto operator<=>(const FaceQuery&) const = default;
};

/// The installed outline fonts, found by fontconfig and opened by FreeType. Faces stay open until the process ends, and
/// are shared: nobody sets a size on them.
class FontCatalog {
 public:
  /// Reads the font configuration on the first call, so that a scene without text never pays for it.
  static FontCatalog& Get();

  FontCatalog(const FontCatalog&) = delete;
  FontCatalog& operator=(const FontCatalog&) = delete;

  /// The closest face; null when there is none at all.
  FT_Face Find(const FaceQuery& query);

  FT_Library Library() const { return library_; }

 private:
  FontCatalog();
  ~FontCatalog();

  FT_Face Match(const FaceQuery& query);
  FT_Face OpenFile(const char* path, int index);

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  std::map<FaceQuery, FT_Face> matches_;
  std::map<std::pair<std::string, int>, FT_Face> files_;
};

}  // namespace dioramix
