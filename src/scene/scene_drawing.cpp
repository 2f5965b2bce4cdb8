// The scene's drawing operations, which check their arguments and leave the work to the parts in render/.

#include "foundation/numeric.h"
#include "scene/objects/material.h"
#include "scene/render/scene_renderer.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

// Finds a hit by its position, or the last one for kLastHit. A null device counts as one without
// hits, so callers need not check it.
const PickHit* FindHit(IRasterDevice* device, int32_t index) {
  const std::span<const PickHit> hits = device ? device->GetPickHits() : std::span<const PickHit>();
  // With three hits kLastHit gives position 2. With none, 0 - 1 wraps round to the largest size_t,
  // which the range check below turns into null. Other negative indices become huge in the cast
  // and fail the same check.
  const size_t position = index == KLRScene::kLastHit ? hits.size() - 1 : static_cast<size_t>(index);
  return position < hits.size() ? &hits[position] : nullptr;
}

/// A negative limit wraps round to one that is never reached.
uint32_t ToTimeLimit(float milliseconds) { return static_cast<uint32_t>(Truncate(milliseconds)); }

}  // namespace

// ---- Frames

bool KLRScene::UpdateFrame(IRasterDevice* device, Flags<UpdateFlag> flags) {
  // The device is passed on unchecked, even when null, so the renderer has to deal with that case
  // itself.
  return renderer_->UpdateFrame(device, flags);
}

// The answer says only that there was a device, not that anything was drawn.
bool KLRScene::BeginFrame(IRasterDevice* device) {
  if (device) renderer_->BeginFrame(*device);
  return device != nullptr;
}

bool KLRScene::DrawFrame(IRasterDevice* device) { return device && renderer_->DrawFrame(*device); }

// BeginFrame is not part of this, so a caller that wants the device set up and the panorama drawn
// calls it first. If UpdateFrame finds nothing to do, DrawFrame is skipped and the answer is
// false. It is also false if an area was invalidated but the list is empty.
bool KLRScene::RenderFrame(IRasterDevice* device) {
  return device && UpdateFrame(device, UpdateFlag::ListAll) && DrawFrame(device);
}

bool KLRScene::DrawOverlayShadow(IRasterDevice* device) {
  if (device) renderer_->overlayShadow.Draw(*device, settings_.edgeEffect);
  return device != nullptr;
}

void KLRScene::InvalidateRect(const Rect& area) { renderer_->Invalidate(area); }
Rect KLRScene::GetDirtyRect() const { return renderer_->GetDirtyRect(); }
Rect KLRScene::GetViewRect() const { return renderer_->GetViewRect(); }
Rect KLRScene::GetFrameRect() const { return renderer_->frameRect; }
void KLRScene::SetFrameRect(const Rect& rect) { renderer_->frameRect = rect; }
KLRTexture* KLRScene::GetBackBuffer() const { return renderer_->GetBackBuffer(); }
const SurfaceDesc* KLRScene::GetOverlaySurface() const { return renderer_->overlayShadow.page; }
// Only the pointer is kept, so the page must outlive its use here or be replaced with null first.
void KLRScene::SetOverlaySurface(const SurfaceDesc* page) { renderer_->overlayShadow.page = page; }

// ---- Picking

bool KLRScene::PickAt(IRasterDevice* device, const Rect& area) { return device && renderer_->PickAt(*device, area); }

int32_t KLRScene::GetPickHitCount(IRasterDevice* device) const {
  return device ? static_cast<int32_t>(device->GetPickHitCount()) : 0;
}

KLRInstance3d* KLRScene::GetPickHitInstance(IRasterDevice* device, int32_t index) const {
  const PickHit* hit = FindHit(device, index);
  return hit ? hit->instance : nullptr;
}

KLRMaterial* KLRScene::GetPickHitPart(IRasterDevice* device, int32_t index) const {
  const PickHit* hit = FindHit(device, index);
  // The hit's tag is the index of the material within its instance. A hit may lack an instance, so
  // that is tested before the lookup.
  return hit && hit->instance ? hit->instance->GetMaterial(static_cast<int32_t>(hit->tag)) : nullptr;
}

// ---- Refinement

void KLRScene::ResetPasses() { renderer_->accumulation.Reset(); }

// The pass count is read at the start of each pass and depends on what has been drawn, so it may
// be 0 here.
void KLRScene::BeginPass(IRasterDevice* device) {
  if (!device) return;
  renderer_->quality.Restart();
  renderer_->accumulation.BeginPass(*device, GetPassCount());
}

void KLRScene::EndPass(IRasterDevice* device) {
  if (!device) return;
  // Here the quality restarts with the time that drawing took, whereas BeginPass gives it none.
  // The frame must therefore be drawn before EndPass, or the time is that of an earlier one.
  renderer_->quality.Restart(stats_.drawTime);
  renderer_->accumulation.EndPass(*device);
}

void KLRScene::BeginRefineBand(IRasterDevice* device) {
  if (device) renderer_->accumulation.BeginBand(*device);
}

void KLRScene::EndRefineBand(IRasterDevice* device) {
  if (device) renderer_->accumulation.EndBand(*device);
}

void KLRScene::ShowAccumulated(IRasterDevice* device) {
  // Without drawn content the device's weight is left as it was.
  if (device && renderer_->HasDrawnContent()) device->SetAccumulatedWeight(GetAccumulatedWeight());
}

void KLRScene::SetPassCount(int32_t count) { renderer_->accumulation.SetMaxPasses(count); }

uint32_t KLRScene::GetPassCount() const {
  // Answering 0 is what ends refinement for an empty frame: HasMorePasses compares the index with
  // this count, and no unsigned index is below 0. With content and a limit of 12, index 11 still
  // has a pass to go and index 12 has none.
  return renderer_->HasDrawnContent() ? renderer_->accumulation.GetMaxPasses() : 0;
}

uint32_t KLRScene::GetPassIndex() const { return renderer_->accumulation.GetPassIndex(); }
bool KLRScene::IsRefining() const { return renderer_->accumulation.IsRefining(); }
float KLRScene::GetAccumulatedWeight() const { return renderer_->accumulation.GetWeight(); }

// ---- Quality

void KLRScene::SetAntiAlias(bool on) {
  settings_.antiAlias = on;
  // Runs after the setting is stored, so that it works with the new value.
  UpdateTranslucency();
}

float KLRScene::GetEffectsMaxMs() const { return static_cast<float>(renderer_->quality.effectsMaxMs); }
// The limit is stored in whole milliseconds, so 99.9 reads back as 99. A negative one does not
// read back as it was given: -1 is stored as 4294967295.
void KLRScene::SetEffectsMaxMs(float milliseconds) { renderer_->quality.effectsMaxMs = ToTimeLimit(milliseconds); }
float KLRScene::GetAntiAliasMaxMs() const { return static_cast<float>(renderer_->quality.antiAliasMaxMs); }
void KLRScene::SetAntiAliasMaxMs(float milliseconds) { renderer_->quality.antiAliasMaxMs = ToTimeLimit(milliseconds); }

// ---- Ground shadow

bool KLRScene::BuildGroundShadow(IRasterDevice* device) { return renderer_->BuildGroundShadow(device); }
void KLRScene::FreeGroundShadow() { renderer_->groundShadow.Free(); }
KLRInstance3d* KLRScene::GetShadowPlane() const { return renderer_->groundShadow.GetPlane(); }

void KLRScene::SetShadow(bool on) {
  // Must come before the assignment, since it compares with the old value. Only the change from
  // off to on marks the shadow as changed; setting it on twice costs no second build, and turning
  // it off leaves the plane in place.
  if (on && !settings_.shadow.enabled) root_->SetFlag(InstanceFlag::ShadowChanged, true);
  settings_.shadow.enabled = on;
}

void KLRScene::SetBlendShadow(bool on) {
  // Without this, setting the same value again would mark the shadow as changed for nothing.
  if (on == settings_.shadow.blended) return;
  settings_.shadow.blended = on;
  // The other texture holds no silhouette, or an old one.
  root_->SetFlag(InstanceFlag::ShadowChanged, true);
  // The plane has to change to the texture of the new mode, so this follows the assignment to
  // `blended`.
  renderer_->groundShadow.UpdatePlaneTexture();
}

// ---- Panorama

bool KLRScene::SetPanorama(KLRInstance3d* instance) {
  // Setting an instance does not show it: `active` and `kind` are left alone, and
  // SetPanoramaActive and SetPanoramaKind change them. Only null resets both.
  Backdrop& backdrop = renderer_->backdrop;
  if (!instance) {
    backdrop.active = false;
    backdrop.kind = 0;
  }
  return backdrop.panorama.Set(instance);
}

KLRInstance3d* KLRScene::GetPanorama() const { return renderer_->backdrop.panorama.Get(); }
bool KLRScene::SetPanoramaTime(IKLRTimeBase* element) { return panoramaTime_.Set(element); }

void KLRScene::SetPanoramaActive(bool on) {
  renderer_->backdrop.active = on;
  IKLRTimeBase* stream = on ? panoramaTime_.Get() : nullptr;
  // A stream that is already running is not started again, nor is one with the Animated flag.
  // Turning the panorama off does not stop its stream.
  if (stream && !stream->IsRunning() && !stream->TestFlag(TimeFlag::Animated)) stream->SetRunning(true);
}

bool KLRScene::HasPanorama() const { return renderer_->backdrop.IsShown(); }
FourCC KLRScene::GetPanoramaKind() const { return renderer_->backdrop.kind; }
void KLRScene::SetPanoramaKind(FourCC kind) { renderer_->backdrop.kind = kind; }

// ---- Light texture

KLRTexture* KLRScene::GetLightTexture() const { return renderer_->light.texture.Get(); }
const SurfaceDesc* KLRScene::GetLightTextureSurface() const { return renderer_->light.GetSurface(); }

// Null is allowed and lets go of the texture, as ResetScene does; the answer is true in either
// case.
bool KLRScene::SetLightTexture(KLRTexture* texture) {
  renderer_->light.texture = texture;
  return true;
}

bool KLRScene::SetLightTextureSurface(const SurfaceDesc* surface) {
  renderer_->light.BorrowSurface(surface);
  return true;
}

bool KLRScene::SetLightTextureImage(const SurfaceDesc* image, std::string_view name, std::string_view path) {
  return renderer_->light.SetImage(image, name, path);
}

bool KLRScene::HasLightGenerator() const { return GetLightTexture() && GetLightTexture()->HasLightGenerator(); }

bool KLRScene::ApplyLightGenerator(KLRLightTextureGenerator& generator) const {
  return GetLightTexture() && GetLightTexture()->ShareLightGenerator(generator);
}

bool KLRScene::RenderLightTexture(const KLRLightTextureGenerator& settings, bool render, const DibBitmap* picture) {
  // RequireTexture hands back a reference, so unlike the two methods above this one needs no test
  // for a missing texture.
  return renderer_->light.RequireTexture().MakeLightTexture(settings, render, picture);
}

}  // namespace dioramix
