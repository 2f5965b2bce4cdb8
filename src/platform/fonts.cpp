/*
 * Implements Font with unhinted FreeType outlines. Font::Open checks the request and gets a shared
 * face from the catalog; OutlineFont then measures and draws with it. For each character, Draw
 * finds a glyph, loads its outline in font units, scales it to subpixels, rotates it about the pen
 * and gives it to OutlinePainter, whose spans end up in the caller's callback. Underlines and
 * strike-outs are built as small outlines and take the same last two steps. No size is ever set on
 * a face, because other fonts may be using it too.
 */
#include "platform/fonts.h"

#include "platform/font_catalog.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

constexpr int32_t kLightestBold = 600;
constexpr double kSubpixels = 64.0;    // Outlines are drawn in 26.6 fixed point,
constexpr double kFixedOne = 65536.0;  // and transformed by 16.16 matrices.

// For faces that lack the style or the measure; lengths are in ems.
constexpr double kObliqueSlant = 0.21;
constexpr double kEmboldening = 1.0 / 32;
constexpr double kStrikeOutHeight = 0.25;
constexpr double kAverageWidth = 0.5;

/// How far from its origin a glyph can be drawn, in pixels.
constexpr int64_t kReach = INT16_MAX;

using Paint = std::function<void(const InkSpan&)>;

// Maps (x, y) to (xx*x + xy*y, yx*x + yy*y). A factor of 0.5 is stored as 32768.
FT_Matrix MakeMatrix(double xx, double xy, double yx, double yy) {
  const auto fixed = [](double value) { return Round<FT_Pos>(value * kFixedOne); };
  return {fixed(xx), fixed(xy), fixed(yx), fixed(yy)};
}

// Null for a face without an OS/2 table, so callers need a fallback.
const TT_OS2* TypographicTable(FT_Face face) {
  return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
}

/// Fills outlines, given in subpixels from a pen position with y up, into an image with y down.
class OutlinePainter {
 public:
  // Keeps references only, so the clip and the callback must outlive the painter.
  OutlinePainter(const Rect& clip, const Paint& paint) : clip_(clip), paint_(paint) {}

  // Splits the pen into a whole pixel, which PaintSpans adds back, and a fraction, by which the
  // outline itself is moved. The outline is changed in place and can be filled only once.
  void Fill(FT_Outline& outline, double penX, double penY) {
    originX_ = Truncate(std::floor(penX));
    originY_ = Truncate(std::floor(penY));
    const auto near = [](int64_t offset) { return std::clamp(offset, -kReach, kReach); };
    // The box is relative to the origin with y up, so top and bottom trade places. With originY_
    // 10 and a clip from 0 to 20, y runs from -10 to 10.
    FT_Raster_Params params{};
    params.clip_box = {near(clip_.left - originX_), near(originY_ - clip_.bottom), near(clip_.right - originX_),
                       near(originY_ - clip_.top)};
    // A clip wholly out of reach collapses here as well: edges at 40000 and 50000 both become
    // 32767.
    if (params.clip_box.xMin >= params.clip_box.xMax || params.clip_box.yMin >= params.clip_box.yMax) return;

    // Direct mode sends spans to the callback instead of filling a bitmap, and clip_box is heeded
    // only with the clip flag.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = PaintSpans;
    params.user = this;
    // The vertical fraction is negated because y turns over: a pen at 10.25 moves the outline by
    // -16 subpixels, which is down.
    FT_Outline_Translate(&outline, Round<FT_Pos>((penX - std::floor(penX)) * kSubpixels),
                         Round<FT_Pos>((std::floor(penY) - penY) * kSubpixels));
    FT_Outline_Render(FontCatalog::Get().Library(), &outline, &params);
  }

 private:
  static void PaintSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto& painter = *static_cast<const OutlinePainter*>(user);
    for (const FT_Span& span : std::span(spans, static_cast<size_t>(count))) {
      // Raster row 0 lies just above the baseline, hence the extra 1: with originY_ 10 it is image
      // row 9, and row -1 is image row 10.
      painter.paint_({static_cast<int32_t>(painter.originX_ + span.x), static_cast<int32_t>(painter.originY_ - 1 - y),
                      span.len, span.coverage});
    }
  }

  const Rect& clip_;
  const Paint& paint_;
  int64_t originX_ = 0;
  int64_t originY_ = 0;
};

/// Glyphs are scaled without hinting, so a text has the same proportions at every size.
class OutlineFont final : public Font {
 public:
  // stretch_ is computed from request_ and face_, so those members must stay declared before it.
  OutlineFont(const FontRequest& request, FaceQuery query, FT_Face face)
      : request_(request),
        query_(std::move(query)),
        face_(face),
        stretch_(StretchToAverageWidth()),
        cos_(std::cos(request.angle * kPi / 180)),
        sin_(std::sin(request.angle * kPi / 180)) {}

  std::string_view GetFamily() const override { return face_->family_name ? face_->family_name : ""; }
  int32_t GetAscent() const override { return WholePixels(face_->ascender); }
  // The face's descender is normally negative. Ascent and descent are rounded separately, so the
  // baseline falls on a whole pixel within the line.
  int32_t GetLineHeight() const override { return std::max(GetAscent() + WholePixels(-face_->descender), 1); }

  double GetAdvance(char32_t character) const override {
    if (character < U' ') return 0.0;
    const Glyph glyph = FindGlyph(character);
    FT_Fixed advance = 0;
    // Unscaled loading gives the advance in font units. The glyph may come from another face,
    // whose own em size must then be used.
    FT_Get_Advance(glyph.face, glyph.index, FT_LOAD_NO_SCALE, &advance);
    return static_cast<double>(advance) * PixelsPerUnit(glyph.face) * stretch_;
  }

  void Draw(std::u32string_view text, double x, double y, const Rect& clip, const Paint& paint) const override {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    OutlinePainter painter(clip, paint);
    // Moves the pen from the top-left corner to the baseline, along the rotated vertical. At 0
    // degrees only y grows by the ascent; at 90 degrees only x does.
    x += GetAscent() * sin_;
    y += GetAscent() * cos_;
    for (const char32_t character : text) {
      if (character < U' ') continue;
      // Measured before the outline is loaded, since FreeType may load a glyph to find its advance
      // and would overwrite the outline.
      const double advance = GetAdvance(character);
      // A glyph without an outline is skipped, but its rules are still drawn and the pen still
      // moves.
      if (FT_Outline* outline = LoadOutline(FindGlyph(character))) FillRotated(painter, *outline, x, y);
      if (request_.underline) DrawRule(painter, x, y, advance, WholePixels(face_->underline_position));
      if (request_.strikeOut) DrawRule(painter, x, y, advance, StrikeOutHeight());
      x += advance * cos_;
      y -= advance * sin_;
    }
  }

 private:
  struct Glyph {
    FT_Face face;
    FT_UInt index;
  };

  double PixelsPerUnit(FT_Face face) const { return static_cast<double>(request_.pixelSize) / face->units_per_EM; }
  int32_t WholePixels(double units) const { return Truncate(std::round(units * PixelsPerUnit(face_))); }

  // The factor that brings the natural average width to the requested one. With 1024 of 2048 units
  // at 16 pixels the natural width is 8, so a request for 10 gives 1.25.
  double StretchToAverageWidth() const {
    if (request_.averageWidth == 0) return 1.0;
    const TT_OS2* table = TypographicTable(face_);
    const double units = table && table->xAvgCharWidth > 0 ? table->xAvgCharWidth : kAverageWidth * face_->units_per_EM;
    return request_.averageWidth / (units * PixelsPerUnit(face_));
  }

  int32_t StrikeOutHeight() const {
    const TT_OS2* table = TypographicTable(face_);
    return WholePixels(table && table->yStrikeoutPosition > 0 ? table->yStrikeoutPosition
                                                              : kStrikeOutHeight * face_->units_per_EM);
  }

  /// The face's own sign for a missing character, when no installed font has it.
  Glyph FindGlyph(char32_t character) const {
    // Index 0 means that the face lacks the character.
    if (const FT_UInt index = FT_Get_Char_Index(face_, character)) return {face_, index};
    // The copy keeps family and style, so the substitute resembles the main face. If that fails
    // too, index 0 of face_ is returned.
    FaceQuery query = query_;
    query.character = character;
    const FT_Face other = FontCatalog::Get().Find(query);
    const FT_UInt index = other ? FT_Get_Char_Index(other, character) : 0;
    return {index != 0 ? other : face_, index};
  }

  /// In subpixels; valid until the next glyph of that face is loaded.
  FT_Outline* LoadOutline(const Glyph& glyph) const {
    const FT_Face face = glyph.face;
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_NO_SCALE) != FT_Err_Ok) return nullptr;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;

    FT_Outline* outline = &face->glyph->outline;
    // Checked against the glyph's own face, since a substitute may have the style when face_ lacks
    // it, or the reverse. Emboldening comes before the transform because its strength is in font
    // units: 64 for an em of 2048.
    if (query_.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD)) {
      FT_Outline_Embolden(outline, Round<FT_Pos>(kEmboldening * face->units_per_EM));
    }
    const double slant = query_.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? kObliqueSlant : 0.0;
    const double scale = PixelsPerUnit(face) * kSubpixels;
    // The slant moves points right in proportion to their height. At 16 pixels and 2048 units per
    // em the scale is 0.5, so a point 1000 units up rises 500 subpixels and shifts by 105.
    const FT_Matrix toSubpixels = MakeMatrix(scale * stretch_, scale * slant, 0.0, scale);
    FT_Outline_Transform(outline, &toSubpixels);
    return outline;
  }

  /// One character's piece of a line whose top is `height` pixels above the baseline. The pieces overlap by half a
  /// pixel, so that no seam shows.
  void DrawRule(OutlinePainter& painter, double x, double y, double length, int32_t height) const {
    // At least one pixel, or the rule would vanish at small sizes.
    const int32_t thickness = std::max(WholePixels(face_->underline_thickness), 1);
    const FT_Pos right = Round<FT_Pos>((length + 0.5) * kSubpixels);
    const FT_Pos top = Round<FT_Pos>(height * kSubpixels);
    const FT_Pos bottom = Round<FT_Pos>((height - thickness) * kSubpixels);
    // Already in subpixels, so only the rotation remains. A height of -2 and a thickness of 1 give
    // a top of -128 and a bottom of -192.
    FT_Vector corners[] = {{0, bottom}, {0, top}, {right, top}, {right, bottom}};

    // The types of these two differ between versions of FreeType.
    std::remove_pointer_t<decltype(FT_Outline::tags)> tags[] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON,
                                                                FT_CURVE_TAG_ON};
    // FreeType wants the index of each contour's last point, not a count.
    std::remove_pointer_t<decltype(FT_Outline::contours)> lastCorner = 3;
    FT_Outline outline{.n_contours = 1, .n_points = 4, .points = corners, .tags = tags, .contours = &lastCorner};
    FillRotated(painter, outline, x, y);
  }

  // Turns counter-clockwise with y up, about the outline's origin. It must precede Fill, which
  // shifts the outline away from that origin.
  void FillRotated(OutlinePainter& painter, FT_Outline& outline, double x, double y) const {
    const FT_Matrix rotation = MakeMatrix(cos_, -sin_, sin_, cos_);
    FT_Outline_Transform(&outline, &rotation);
    painter.Fill(outline, x, y);
  }

  FontRequest request_;
  FaceQuery query_;
  FT_Face face_;
  double stretch_;
  double cos_;
  double sin_;
};

}  // namespace

std::unique_ptr<Font> Font::Open(const FontRequest& request) {
  if (request.pixelSize < 1 || request.pixelSize > FontRequest::kMaxPixelSize) return nullptr;
  if (request.averageWidth < 0 || request.averageWidth > FontRequest::kMaxPixelSize) return nullptr;
  // A NaN or infinite angle would spoil the sine and cosine that every pen position depends on.
  if (!std::isfinite(request.angle)) return nullptr;

  FaceQuery query{request.face, request.weight >= kLightestBold, request.italic, request.fixedPitch};
  const FT_Face face = FontCatalog::Get().Find(query);
  // The catalog keeps the face, so the font never closes it.
  return face ? std::make_unique<OutlineFont>(request, std::move(query), face) : nullptr;
}

}  // namespace dioramix
