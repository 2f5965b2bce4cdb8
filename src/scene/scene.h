#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "component/component.h"
#include "component/component_ref.h"
#include "component/host_interfaces.h"
#include "component/repository.h"
#include "imaging/surface_desc.h"
#include "scene/frame_pass.h"
#include "scene/interaction_interfaces.h"
#include "scene/pending_loads.h"
#include "scene/pointer_state.h"
#include "scene/render/frame_stats.h"
#include "scene/render/render_settings.h"
#include "scene/render/update_flag.h"
#include "scene/time_interfaces.h"

namespace dioramix {

class DibBitmap;
class KLRCamera;
class KLRGeometry3d;
class KLRInstance3d;
class KLRLightTextureGenerator;
class KLRMaterial;
class KLRTexture;
class SceneRenderer;

enum class SceneFlag : uint32_t {
  VirtualMouse = 0x40,  ///< A drag may go on past the edge of the view.
};

/// One shown scene: its tree of instances, its tree of time elements, its camera and its settings.
///
/// A host gives it a repository and services, calls StartInteraction, and then for each frame AdvanceFrame,
/// UpdateFrame, BeginFrame and DrawFrame. A started scene's parts hold the scene, so call ResetScene before letting go.
///
/// Every pointer that it answers is borrowed. An operation that takes a device fails or does nothing for null.
/// Properties that the scene lacks are its camera's; scene_properties.cpp lists its own.
class KLRScene : public Component<KLRScene> {
 public:
  static constexpr Guid kId = class_id::kScene;
  static constexpr FourCC kTypeCode = "scne"_cc;
  /// The service id that a host registers the scene under. It is no interface.
  static constexpr Guid kServiceId{"772886C1-6627-11D5-85D2-0010A4B2AA60"};

  // For GetTopInstance.
  static constexpr int32_t kPanoramaIndex = -10;
  static constexpr int32_t kShadowPlaneIndex = -20;

  KLRScene();
  ~KLRScene() override;

  /// @name Life
  /// @{

  KLRRepository* GetRepository() const { return repository_.Get(); }
  void SetRepository(KLRRepository* repository) { repository_ = repository; }
  IHostServices* GetServices() const { return services_.Get(); }
  void SetServices(IHostServices* services) { services_ = services; }

  /// Always true, so that a link to the scene never files it in a repository.
  bool HasOwner() const override { return true; }

  /// Makes the root time base, the interpreter and the default camera navigation, and gets the host's cursors. False,
  /// doing nothing, without a repository and services; false, keeping the rest, if one of these cannot be had.
  bool StartInteraction();
  /// Empties the scene, revokes its service and drops its repository. Settings and camera stay; it can be started anew.
  void ResetScene();
  /// Becomes like a new scene that has just been started, for a host that goes on holding this one. Only the host's
  /// own "KLRBaseComponent" stays in the repository. The camera and the root instance are replaced.
  void Restart();

  /// @}
  /// @name Camera
  /// @{

  /// Never null.
  KLRCamera* GetCamera() const { return camera_.Get(); }
  KLRCamera* GetCameraForUpdate() { return camera_.Get(); }
  /// Returns the camera to its home, which `reset` first makes the default one. With `animate`, by the scene's
  /// "KLRCameraHome" animator if it has one.
  void CameraHome(bool reset, bool animate);
  /// Scales the root, and the camera's units with it, so that the longest side of all the geometry is 2.
  void FitToUnitBox();

  /// @}
  /// @name Instances
  /// @{

  /// Never null.
  KLRInstance3d* GetRootInstance() const { return root_.Get(); }
  int32_t GetTopInstanceCount() const;
  /// A child of the root, the panorama or the shadow plane; null if there is none.
  KLRInstance3d* GetTopInstance(int32_t index) const;
  KLRGeometry3d* GetTopInstanceGeometry(int32_t index) const;
  KLRMaterial* GetTopInstanceMaterial(int32_t index, int32_t material) const;

  /// An instance without an owner gets `owner`, or else the root's.
  bool AddInstance(KLRInstance3d* instance, KLRRepository* owner = nullptr);
  bool AddInstanceFromRepository(KLRRepository* repository, int32_t id);
  bool RemoveInstanceAt(int32_t index);

  /// Works out which instances are translucent, which drawing otherwise finds one frame late.
  void UpdateTranslucency();

  /// Every instance with its geometry, materials and textures, and every time element.
  void SelectAll(bool selected);
  /// The nearest instance in `area`, with its geometry, the material that is hit and that material's textures.
  void SelectAt(IRasterDevice* device, const Rect& area, bool selected);
  /// Sets ComponentFlag::Flag16 throughout the tree.
  void MarkAllInstances(bool on);
  /// Moves the selected instances with the pointer; turns them while Shift is held, and resizes them while Ctrl is.
  void ManipulateSelection(Point previous, Point current, float factor);

  /// @}
  /// @name Time
  /// @{

  /// Null until the scene is started; the operations on its children then fail.
  IKLRTimeBase* GetRootTimeBase() const;
  int32_t GetTimeChildCount() const;
  IKLRTimeBase* GetTimeChild(int32_t index) const;
  bool AddTime(IKLRTimeBase* element, KLRRepository* owner = nullptr);
  bool AddTimeFromRepository(KLRRepository* repository, int32_t id);
  bool RemoveTimeAt(int32_t index);

  /// Fires the events that are due, retires a finished load, and runs the time tree, whose answer it gives: whether
  /// anything changed. `device` may be null. `time` stands in for the clock in FramePass::Animate. Without time
  /// elements neither the clock nor the host's services are ticked. The edge effect is left to the host.
  bool AdvanceFrame(IRasterDevice* device, FramePass pass, std::optional<float> time = std::nullopt);

  /// In seconds; see ReadSceneClock.
  float SceneClock() const;
  /// The clock at the last animation step.
  float GetFrameTime() const { return frameTime_; }
  void SetFrameTime(float seconds) { frameTime_ = seconds; }
  /// 0, the default, for real time.
  float GetFixedTimeStep() const { return fixedTimeStep_; }
  void SetFixedTimeStep(float seconds) { fixedTimeStep_ = seconds; }

  /// @}
  /// @name Drawing
  /// @{

  /// Lists and sorts the instances to draw, and narrows the device's clip to the scene's. True if there are any, or
  /// if some area was invalidated; GetDirtyRect then covers both.
  bool UpdateFrame(IRasterDevice* device, Flags<UpdateFlag> flags);
  /// Sets the device up for a frame and draws the panorama.
  bool BeginFrame(IRasterDevice* device);
  /// Draws the list, layer by layer from the highest: opaque instances, translucent ones, labels. False if it is empty.
  bool DrawFrame(IRasterDevice* device);
  /// Lists everything inside the device's clip and draws it.
  bool RenderFrame(IRasterDevice* device);
  /// Draws the edge effect over a finished frame.
  bool DrawOverlayShadow(IRasterDevice* device);

  /// Whether the host must clear the frame, since no panorama covers it.
  bool NeedsClear() const { return settings_.requiresClear && !HasPanorama(); }
  /// Asks for `area`, in view pixels, or for everything to be drawn again.
  void InvalidateRect(const Rect& area = kWholePlane);
  Rect GetDirtyRect() const;
  /// The area that pinned and clamped labels keep to.
  Rect GetViewRect() const;
  /// Encloses what the last DrawFrame drew.
  Rect GetFrameRect() const;
  void SetFrameRect(const Rect& rect);
  /// The texture "BackBuffer", which shows the device's frame while that is being drawn.
  KLRTexture* GetBackBuffer() const;
  /// The page behind the view, for the edge effect. Borrowed; may be null.
  const SurfaceDesc* GetOverlaySurface() const;
  void SetOverlaySurface(const SurfaceDesc* page);

  /// @}
  /// @name Picking
  /// Hits come in the order of drawing, so the last is the nearest. They are good until the next update.
  /// @{

  static constexpr int32_t kLastHit = -1;

  /// Finds the pickable instances, invisible ones too, inside `area`. Changes neither the frame nor what is redrawn.
  bool PickAt(IRasterDevice* device, const Rect& area);
  int32_t GetPickHitCount(IRasterDevice* device) const;
  KLRInstance3d* GetPickHitInstance(IRasterDevice* device, int32_t index = kLastHit) const;
  KLRMaterial* GetPickHitPart(IRasterDevice* device, int32_t index = kLastHit) const;

  /// @}
  /// @name Refinement
  /// While HasMorePasses: BeginPass, draw a frame, EndPass, and then BeginRefineBand and EndRefineBand while
  /// IsRefining.
  /// @{

  void ResetPasses();
  void BeginPass(IRasterDevice* device);
  void EndPass(IRasterDevice* device);
  void BeginRefineBand(IRasterDevice* device);
  void EndRefineBand(IRasterDevice* device);
  /// Writes the average of the passes so far into the frame.
  void ShowAccumulated(IRasterDevice* device);

  /// 12 by default; anything below 1 becomes 1.
  void SetPassCount(int32_t count);
  /// 0 unless the last frame drew triangles.
  uint32_t GetPassCount() const;
  uint32_t GetPassIndex() const;
  bool HasMorePasses() const { return GetPassIndex() < GetPassCount(); }
  bool IsRefining() const;
  float GetAccumulatedWeight() const;

  /// @}
  /// @name Ground shadow
  /// @{

  /// Places the plane under the casters and, with a device, renders their silhouette for it.
  bool BuildGroundShadow(IRasterDevice* device);
  void FreeGroundShadow();
  /// Null before the first build.
  KLRInstance3d* GetShadowPlane() const;

  /// @}
  /// @name Panorama
  /// @{

  /// Null also turns the panorama off and forgets its kind.
  bool SetPanorama(KLRInstance3d* instance);
  KLRInstance3d* GetPanorama() const;
  /// The stream that brings the picture, which SetPanoramaActive starts.
  bool SetPanoramaTime(IKLRTimeBase* element);
  void SetPanoramaActive(bool on);
  /// Whether it is on and there to be drawn.
  bool HasPanorama() const;
  /// 'flat' is stretched over the frame; 'ipix' (a sphere) and 'qtpa' (a cylinder) surround the camera.
  FourCC GetPanoramaKind() const;
  void SetPanoramaKind(FourCC kind);

  /// @}
  /// @name Light texture
  /// The light map of the materials that have none of their own.
  /// @{

  KLRTexture* GetLightTexture() const;
  bool SetLightTexture(KLRTexture* texture);
  /// The surface set below, else the texture's own, else null.
  const SurfaceDesc* GetLightTextureSurface() const;
  /// Borrows the pixels; null goes back to the texture's.
  bool SetLightTextureSurface(const SurfaceDesc* surface);
  /// Scales `image` into the light map, or empties the texture for null. An empty name or path is not set.
  bool SetLightTextureImage(const SurfaceDesc* image, std::string_view name = {}, std::string_view path = {});
  /// The light texture's HasLightGenerator, ShareLightGenerator and MakeLightTexture. The last makes a texture if there
  /// is none; the others fail.
  bool HasLightGenerator() const;
  bool ApplyLightGenerator(KLRLightTextureGenerator& generator) const;
  bool RenderLightTexture(const KLRLightTextureGenerator& settings, bool render = true,
                          const DibBitmap* picture = nullptr);

  /// @}
  /// @name Settings
  /// RenderSettings describes them. Unlike the properties, the setters ask for no redraw.
  /// @{

  bool GetAntiAlias() const { return settings_.antiAlias; }
  void SetAntiAlias(bool on);
  RenderMode GetRenderMode() const { return settings_.renderMode; }
  void SetRenderMode(RenderMode mode) { settings_.renderMode = mode; }
  SortMode GetSortMode() const { return settings_.sortMode; }
  void SetSortMode(SortMode mode) { settings_.sortMode = mode; }
  EdgeEffect GetEdgeEffect() const { return settings_.edgeEffect; }
  void SetEdgeEffect(EdgeEffect effect) { settings_.edgeEffect = effect; }
  float GetEdgeBias() const { return settings_.edgeBias; }
  void SetEdgeBias(float bias) { settings_.edgeBias = bias; }
  Point3 GetBackColor() const { return settings_.backColor; }
  void SetBackColor(const Point3& color) { settings_.backColor = color; }
  Point3 GetPreliteColor() const { return settings_.preliteColor; }
  void SetPreliteColor(const Point3& color) { settings_.preliteColor = color; }
  void SetRequiresClear(bool on) { settings_.requiresClear = on; }
  bool GetFillSurfaces() const { return settings_.fillSurfaces; }
  void SetFillSurfaces(bool on) { settings_.fillSurfaces = on; }
  bool GetDrawAllEdges() const { return settings_.drawAllEdges; }
  void SetDrawAllEdges(bool on) { settings_.drawAllEdges = on; }
  bool GetDrawSelection() const { return settings_.drawSelection; }
  void SetDrawSelection(bool on) { settings_.drawSelection = on; }
  bool GetKeepHidden() const { return settings_.keepHidden; }
  void SetKeepHidden(bool on) { settings_.keepHidden = on; }
  bool GetOcclusionTest() const { return settings_.occlusionTest; }
  void SetOcclusionTest(bool on) { settings_.occlusionTest = on; }
  bool GetDebugOverlay() const { return settings_.debugOverlay; }
  void SetDebugOverlay(bool on) { settings_.debugOverlay = on; }

  bool GetShadow() const { return settings_.shadow.enabled; }
  /// The ground shadow. Turned on, it is built anew, since what changed while it was off is not kept.
  void SetShadow(bool on);
  bool GetBlendShadow() const { return settings_.shadow.blended; }
  void SetBlendShadow(bool on);
  bool GetBoundShadow() const { return settings_.shadow.bound; }
  void SetBoundShadow(bool on) { settings_.shadow.bound = on; }
  float GetShadowY() const { return settings_.shadow.y; }
  void SetShadowY(float y) { settings_.shadow.y = y; }
  float GetShadowRadius() const { return settings_.shadow.radius; }
  void SetShadowRadius(float radius) { settings_.shadow.radius = radius; }
  float GetShadowOpacity() const { return settings_.shadow.opacity; }
  void SetShadowOpacity(float opacity) { settings_.shadow.opacity = opacity; }
  Point3 GetShadowColor() const { return settings_.shadow.color; }
  void SetShadowColor(const Point3& color) { settings_.shadow.color = color; }

  /// The frame times, in whole milliseconds, from which textures are not filtered (100) and edges not smoothed (333).
  float GetEffectsMaxMs() const;
  void SetEffectsMaxMs(float milliseconds);
  float GetAntiAliasMaxMs() const;
  void SetAntiAliasMaxMs(float milliseconds);

  /// @}
  /// @name Statistics
  /// FrameStats describes them.
  /// @{

  uint32_t GetTotalTime() const { return stats_.totalTime; }
  uint32_t GetBuildTime() const { return stats_.buildTime; }
  uint32_t GetSortTime() const { return stats_.sortTime; }
  uint32_t GetDrawTime() const { return stats_.drawTime; }
  uint32_t GetTrianglesListed() const { return stats_.trianglesListed; }
  uint32_t GetVerticesListed() const { return stats_.verticesListed; }
  uint32_t GetTrianglesDrawn() const { return stats_.trianglesDrawn; }
  uint32_t GetVerticesDrawn() const { return stats_.verticesDrawn; }
  uint32_t GetEdgesDrawn() const { return stats_.edgesDrawn; }
  uint32_t GetCulledEntries() const { return stats_.culledEntries; }
  void SetCulledEntries(uint32_t count) { stats_.culledEntries = count; }
  uint32_t GetDrawnEntries() const { return stats_.drawnEntries; }
  void SetDrawnEntries(uint32_t count) { stats_.drawnEntries = count; }

  /// @}
  /// @name Events and input
  /// @{

  /// Null until the scene is started.
  IKLRInterpreter* GetInterpreter() const { return interpreter_.Get(); }
  IKLRCursors* GetCursors() const { return cursors_.Get(); }
  KLRInteractorNode* GetInteractorRoot() const;

  /// Queues `event` for `delay` seconds from now.
  bool PostDelayedEvent(IKLREvent* event, float delay);
  /// False if an action failed.
  bool FireDueEvents();
  /// Null unless an event is being delivered.
  IKLREvent* GetCurrentEvent() const;
  /// Turns a mouse or key record into events. True if an interactor handled one. `device` may be null.
  bool DispatchInput(HostEventBase* event, IRasterDevice* device);
  /// Unfolds the label of that instance and folds the previous one's. False if nothing changed.
  bool SetFocus(IKLRComponent* object);

  PointerState& GetPointerState() { return pointer_; }
  bool IsLeftButtonDown() const { return pointer_.leftDown; }
  bool IsRightButtonDown() const { return pointer_.rightDown; }
  Point2 GetInputPoint() const { return pointer_.inputPoint; }
  IKLRComponent* GetHoverObject() const { return pointer_.hoverObject.Get(); }
  void SetHoverObject(IKLRComponent* object) { pointer_.hoverObject = object; }
  IKLRComponent* GetFocusObject() const { return pointer_.focusObject.Get(); }
  void SetFocusObject(IKLRComponent* object) { pointer_.focusObject = object; }
  int32_t GetPressPart() const { return pointer_.pressPart; }
  void SetPressPart(int32_t part) { pointer_.pressPart = part; }

  /// Where the pointer will return to; nothing unless the virtual mouse is on.
  std::optional<Point2> GetVirtualMousePoint() const;
  /// Turns on only with SceneFlag::VirtualMouse. Without `point` the pointer will return to where it last was.
  void SetVirtualMouse(bool on, std::optional<Point2> point = std::nullopt);

  /// The id among the host's cursors. Only the property 'crsr' changes it: SetCursor does nothing.
  int32_t GetCursor() const { return cursor_; }
  void SetCursor(int32_t /*id*/) {}

  /// A click leaves the left button held until the next press.
  bool GetStickyMouse() const { return stickyMouse_; }
  void SetStickyMouse(bool on) { stickyMouse_ = on; }

  /// Switches that are kept for the scene's users. That for highlighting everything is always off.
  bool GetSenseMouse() const { return senseMouse_; }
  void SetSenseMouse(bool on) { senseMouse_ = on; }
  bool GetDoHilite() const { return doHilite_; }
  void SetDoHilite(bool on) { doHilite_ = on; }
  bool GetPrelite() const { return prelite_; }
  void SetPrelite(bool on) { prelite_ = on; }
  bool GetSpareSwitch() const { return spareSwitch_; }
  void SetSpareSwitch(bool on) { spareSwitch_ = on; }
  bool GetHighlightAll() const { return false; }
  void SetHighlightAll(bool /*on*/) {}

  /// Collects text for the host's data tracking.
  bool AppendTrackingText(std::string_view text) { return trackingText_.Append(text); }
  /// Hands it over; nothing when there is none.
  std::optional<String> TakeTrackingText();

  /// @}
  /// @name Loading further descriptions
  /// @{

  /// Has the host fetch `path`, and loads it when it comes. `base` is the URL that relative paths resolve against.
  /// `ready` runs before the load and `completion` after it. True if the request went out, and for an empty path.
  bool OpenScenePath(std::string_view path, std::string_view base = {}, std::function<void()> completion = {},
                     std::function<void()> ready = {});
  /// A listener for a request that the caller makes itself; null on failure.
  SceneLoadListener* StartSceneLoad() { return pendingLoads_.Start(*this); }
  SceneLoadListener* GetFirstPendingLoad() const { return pendingLoads_.GetOldest(); }
  /// Retires the oldest load if it is done. False when there is none.
  bool ProcessPendingLoads() { return pendingLoads_.RetireOldest(); }
  /// The frame of AdvanceFrame for what the scene loads, and nothing else: actions may start loads afresh, and the
  /// oldest that is done retires. A host calls it for each frame in which it does not advance the scene, so that a
  /// scene that stands still still takes in what it asks for. False when no load is pending.
  bool AdvanceLoads();

  /// @}
  /// @name Properties: the scene's own and its dynamic ones, then the camera's
  /// @{

  static PropertyRows Properties();

  int32_t GetPropertyCount() override;
  FourCC GetPropertyId(int32_t index) override;
  PropertyTypeCode GetPropertyType(FourCC id) override;
  int32_t GetPropertySize(FourCC id, bool largest = false) override;
  bool HasProperty(FourCC id, bool fixedOnly = false) override;
  bool GetProperty(FourCC id, Bytes out) override;
  bool SetProperty(FourCC id, ConstBytes value) override;

  /// @}

 private:
  /// A property that asks for a redraw when it is written; with `affectsShadow`, for a new ground shadow too.
  template <class T, class Get, class Set>
  static Property DrawingProperty(FourCC id, Get get, Set set, bool affectsShadow = false);

  void MakeCameraAndRoot();
  void RestoreDefaults();
  bool StartTime();
  bool StartInterpreter();
  bool StartCameraNavigation(KLRPropertyList& drag, KLRPropertyList& wheel);
  void ProbeVirtualMouse();
  void StopTime();
  void RevokeSceneService();

  void BeginLoadFrame();
  bool Animate(IRasterDevice* device, std::optional<float> time);
  bool RenderTime(IRasterDevice* device, FramePass pass);
  bool MarkTreeEdited(bool edited);

  ComPtr<KLRRepository> repository_;
  ComPtr<IHostServices> services_;
  ComPtr<KLRCamera> camera_;
  ComPtr<KLRInstance3d> root_;

  RenderSettings settings_;
  FrameStats stats_;
  std::unique_ptr<SceneRenderer> renderer_;

  ComponentRef<IKLRTimeBase> rootTime_;
  ComponentRef<IKLRTimeBase> panoramaTime_;
  float frameTime_ = 0;
  float fixedTimeStep_ = 0;

  ComPtr<IKLRSceneInteraction> interaction_;
  ComPtr<IKLRInterpreter> interpreter_;
  ComPtr<IKLRCursors> cursors_;
  PointerState pointer_;
  int32_t cursor_ = 0;
  bool stickyMouse_ = false;
  bool senseMouse_ = false;
  bool doHilite_ = false;
  bool prelite_ = false;
  bool spareSwitch_ = true;

  int32_t enableQvnArt_ = 0;  ///< An option for the JPEG reader, which image streams read as 'eart'.
  String trackingText_;
  PendingLoads pendingLoads_;
};

using IKLRScene = KLRScene;

}  // namespace dioramix
