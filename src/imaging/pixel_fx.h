/*
 * Gives components one object that holds an image transformer and a pixel canvas. The setters
 * write to the transformer, which also does the drawing, so set it up before a drawing call. The
 * canvas gets none of these settings here and is reached through the reference that `GetCanvas`
 * returns.
 */
#pragma once

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "imaging/image_transformer.h"

namespace dioramix {

/// An `ImageTransformer` and a `PixelCanvas` for other components; those two classes say what each operation does.
class PixelFX final : public Implements<PixelFX, IMessageHandler> {
 public:
  static constexpr Guid kId{"258B1FA1-9895-11D3-869E-0050048D50A3"};

  uint32_t GetColor() const { return transformer_.colour; }
  void SetColor(uint32_t color) { transformer_.colour = color; }
  bool GetUseAlpha() const { return transformer_.useAlpha; }
  void SetUseAlpha(bool useAlpha) { transformer_.useAlpha = useAlpha; }
  bool GetHalfBlend() const { return transformer_.halfBlend; }
  void SetHalfBlend(bool halfBlend) { transformer_.halfBlend = halfBlend; }
  ImageFilter GetFilter() const { return transformer_.filter; }
  void SetFilter(ImageFilter filter) { transformer_.filter = filter; }
  float GetOpacity() const { return transformer_.opacity; }
  // Opacity and inversion go through the transformer's own setters, where the plain settings are
  // assigned directly. Keep it so, as `opacity` and `opacity256` are two fields that are read back
  // separately.
  void SetOpacity(float opacity) { transformer_.SetOpacity(opacity); }
  int32_t GetOpacity256() const { return transformer_.opacity256; }
  // A byte reaches 255 at most, one short of `kFullWeight`, though the getter's type is wider.
  void SetOpacity256(uint8_t opacity) { transformer_.SetOpacity256(opacity); }
  bool GetInvertAlpha() const { return transformer_.invertAlpha; }
  void SetInvertAlpha(bool invert) { transformer_.SetInvert(invert); }
  PixelOp GetPixelOp() const { return transformer_.pixelOp; }
  void SetPixelOp(PixelOp op) { transformer_.pixelOp = op; }
  PixelOp GetPixelOp16() const { return transformer_.pixelOp16; }
  void SetPixelOp16(PixelOp op) { transformer_.pixelOp16 = op; }
  Rect GetClipRect() const { return transformer_.clipRect; }
  // No rectangle means no clipping: `kNoClip` is stored, and `GetClipRect` then returns that
  // rather than an empty value.
  void SetClipRect(const OptionalRect& clip) { transformer_.clipRect = clip.value_or(kNoClip); }
  const SurfaceDesc* GetMask() const { return transformer_.GetMask(); }
  bool SetMask(const SurfaceDesc* mask) { return transformer_.SetMask(mask); }

  bool DrawTransformed(const SurfaceDesc& dst, const SurfaceDesc& src, const Matrix34& matrix) const {
    return transformer_.DrawTransformed(dst, src, matrix);
  }
  bool DrawStretched(const SurfaceDesc& dst, const SurfaceDesc& src, const OptionalRect& target) const {
    return transformer_.DrawStretched(dst, src, target);
  }
  bool FillColor(const SurfaceDesc& dst, uint32_t color) const { return transformer_.FillColor(dst, color); }

  // The reference points into this object and must not outlive it.
  PixelCanvas& GetCanvas() { return canvas_; }

  bool HandleMessage(Word, MessageKind, Word, Word) override { return false; }

 private:
  ImageTransformer transformer_;
  PixelCanvas canvas_;
};

}  // namespace dioramix
