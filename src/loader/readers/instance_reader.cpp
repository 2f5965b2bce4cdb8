/*
 * Reads the two elements that put an instance into the scene: the full "KLRInstance", and
 * "KLRObject", which also finds or makes its content. Both find or create the instance, apply
 * attributes, read the children with the instance as the enclosing one, and attach it to its
 * parent last. Children without a special meaning go to the dispatcher, so nested elements see
 * this instance through the load. Event children are gathered and become one state machine after
 * the last child. If the load's clear count changed meanwhile, the instance is neither attached
 * nor given a state machine.
 */
#include "loader/readers/instance_reader.h"

#include "loader/dispatcher.h"
#include "loader/readers/annotation_reader.h"
#include "loader/readers/attributes.h"
#include "loader/readers/geometry_reader.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/point_attributes.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/transform_reader.h"
#include "scene/objects/instance2d.h"

namespace dioramix {
namespace {

// New instances get the LegacyAngles flag up to version 3 and not from version 4.
constexpr int32_t kLastVersionWithLegacyAngles = 3;

/// The handlers among the children of one instance's element. Most have none, and pay nothing.
class Handlers {
 public:
  // Must be constructed before the children are read, because the clear count is recorded here and
  // compared in Finish.
  Handlers(LoadState& load, KLRInstance3d& instance)
      : load_(load), instance_(instance), clearCount_(load.GetClearCount()) {}

  // These tags are handlers inside "KLRInstance". ReadObjectChildren does not ask this function
  // and takes "OnClick" alone.
  static bool IsHandler(std::string_view name) {
    return name == "OnClick" || name == "OnEnter" || name == "OnExit" || name == "OnDrag" || name == "KLRHandle";
  }

  void Read(KLRXmlNode& element) {
    // The instance becomes draggable by the tag's presence, even if its action cannot be read.
    if (element.GetName() == "OnDrag") instance_.SetDraggable(true);
    hasClick_ |= element.GetName() == "OnClick";
    // The context is made at the first handler, so its absence tells Finish that there is nothing
    // to do. A handler that fails does not stop the following ones.
    if (!context_) context_.emplace(load_, &instance_);
    context_->ReadHandlerAction(element);
  }

  /// Makes the state machine; if `named`, it is named after the instance. One that "ClearScene" dropped gets none.
  bool Finish(bool named) {
    // A changed count means that a child cleared the scene. That counts as success, since there is
    // no longer a place for the machine.
    if (!context_ || load_.GetClearCount() != clearCount_) return true;
    // Asked after all children have been read, because the 2D layer child may stand after the
    // "OnClick".
    if (hasClick_ && instance_.HasLayer2dChild(/*clickableOnly=*/false)) instance_.SetLayer2dClickable(true);

    KLRInteractorSettings settings;
    settings.target = &instance_;
    if (instance_.HasProperty("clix"_cc)) settings.flags.Set(InteractorFlag::StateLink);
    const String& name = instance_.GetName();
    // An instance "Door" gives "Door_Event_Handler". The empty name makes CreateEventHandler use
    // its own default.
    return context_->CreateEventHandler(settings, named && !name.IsEmpty() ? name.Str() + "_Event_Handler" : "");
  }

 private:
  LoadState& load_;
  KLRInstance3d& instance_;
  uint32_t clearCount_;
  std::optional<KLRLoadInstanceContext> context_;
  bool hasClick_ = false;
};

using Row = AttributeRow<KLRInstance3d>;

constexpr Row kSharedAttributes[] = {
    Row::Bool<&KLRInstance3d::SetAntiAliased>("AntiAlias"), Row::Bool<&KLRInstance3d::SetVisible>("Visible"),
    Row::Bool<&KLRInstance3d::SetCollapsed>("Collapsed"),   Row::Int<&KLRInstance3d::SetRenderLayer>("RenderLayer"),
    Row::Bool<&KLRInstance3d::SetZBuffered>("ZBuffer"),     Row::Int<&KLRInstance3d::SetEdgeFlag>("EdgeFlag"),
    Row::Flag<InstanceFlag::Billboard>("Billboard"),        Row::Float<&KLRInstance3d::SetOpacity>("Opacity"),
};

// "PassClick" differs between the two elements: here it is stored as the integer property 'pclk',
// while kObjectAttributes calls SetClickThrough. "DoShadow" is inverted, because the instance
// keeps the opposite.
constexpr Row kInstanceAttributes[] = {
    {"DoShadow", [](KLRInstance3d& instance, AttributeValue value) { instance.SetNoShadow(!value.Bool()); }},
    Row::Property<int32_t, "pclk"_cc>("PassClick"),
    Row::Bool<&KLRInstance3d::SetDraggable>("Dragable"),
    Row::Flag<InstanceFlag::Prelit>("Prelite"),
};

constexpr Row kObjectAttributes[] = {
    Row::Bool<&KLRInstance3d::SetClickThrough>("PassClick"),
};

using ColorRow = PointAttributeRow<KLRInstance3d>;
constexpr ColorRow kInstanceColors[] = {
    ColorRow::Set<&KLRInstance3d::SetPreliteColour>("PreliteColor", "Prelite Color Error"),
};

constexpr Keyword<CursorRole> kCursorAttributes[] = {
    {"CursorOver", CursorRole::Over},
    {"CursorDown", CursorRole::Down},
    {"CursorDrag", CursorRole::Drag},
};

// Only new instances pass through here; one that is found by name or adopted keeps the angle flag
// it has.
ComPtr<KLRInstance3d> MakeInstance(const LoadState& load, std::string_view name) {
  ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
  instance->SetName(name);
  instance->SetFlag(InstanceFlag::LegacyAngles, load.GetVersion() <= kLastVersionWithLegacyAngles);
  return instance;
}

// ---- "KLRInstance"

void ReadInstanceAttributes(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  // Both flags are set whether or not an attribute follows, as the element may name an instance
  // that exists already.
  instance.SetFlag(ComponentFlag::Dirty, true);
  instance.SetFlag(InstanceFlag::Changed, true);

  ReadAttributes(element, instance, kSharedAttributes);
  ReadAttributes(element, instance, kInstanceAttributes);
  for (const Keyword<CursorRole>& attribute : kCursorAttributes) {
    const std::string_view cursor = element.GetAttribute(attribute.name);
    // A missing or empty attribute leaves the cursor of that role alone.
    if (!cursor.empty()) instance.SetCursorByName(attribute.value, cursor, load.GetScene());
  }
  ReadPointAttributes(load, element, instance, kInstanceColors);
  // Depends on the attribute's presence, not on whether the colour could be read. Reading an
  // existing instance again without it clears the flag.
  instance.SetFlag(InstanceFlag::OwnPreliteColor, !element.GetAttribute("PreliteColor").empty());
}

void ReadInstanceChildren(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  // Makes this instance the enclosing one until the function returns, which is how a "KLRGeometry"
  // child finds its owner.
  const InstanceScope scope(load, instance);
  Handlers handlers(load, instance);
  for (KLRXmlNode& child : load.Children(element)) {
    const std::string_view name = child.GetName();
    if (name == "Transform") {
      ReadInstanceTransform(load, child, instance);
    } else if (name == "LayerData") {
      ReadAnnotation(load, child, instance);
    } else if (name == "KLRProperty") {
      ReadPropertyElement(load, child, instance);
    } else if (Handlers::IsHandler(name)) {
      handlers.Read(child);
    } else {
      // Nested instances come back to this reader through the dispatcher, so the scopes nest with
      // the elements.
      DispatchElement(load, child);
    }
  }
  // The result is dropped: an instance whose handlers fail is still attached, unlike a
  // "KLRObject".
  handlers.Finish(/*named=*/true);
}

// ---- "KLRObject"

bool IsLayerObject(const KLRXmlNode& element) {
  return element.GetAttribute("Type") == "Layer2D" || element.GetAttribute("Geom") == "KLRLayer2D";
}

/// The n-th object inside a parent takes over the instance "<parent>_Part_<n>", which a mesh file may have left.
KLRInstance3d* AdoptPart(LoadState& load, std::string_view name) {
  // With a parent "Car" and an attached count of 2, this looks for "Car_Part_2". The part is
  // renamed to the object's name, and the object then keeps the part's content. If the renaming
  // fails, the caller makes a new object.
  const KLRInstance3d* parent = load.GetParentInstance();
  if (!parent) return nullptr;
  auto* part =
      load.FindByName<KLRInstance3d>(parent->GetName().Str() + "_Part_" + std::to_string(load.GetAttachedCount()));
  return part && part->SetName(name) ? part : nullptr;
}

/// An object's file is never read; only one kind is worth an error line. The kind is the path's own, whatever folder
/// the scene is in.
bool CheckObjectPath(LoadState& load, const KLRXmlNode& element) {
  const std::string_view path = element.GetAttribute("Path");
  if (path.empty()) return true;
  // The path is resolved only to see whether that succeeds; the test for the kind below uses the
  // path as written.
  if (!load.ResolvePath(path)) return false;
  if (path.find(".obj") == std::string_view::npos && path.find(".OBJ") == std::string_view::npos) return true;
  load.ReportError(element, "obj loading failed");
  return false;
}

bool AddObjectContent(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  const std::string_view kind = GetEitherAttribute(element, "Type", "Geom");
  // An object without a kind, or one of type "KLRInstance", is a bare instance, and that is a
  // success.
  if (kind.empty() || element.GetAttribute("Type") == "KLRInstance") return true;

  if (IsLayerObject(element)) {
    const ComPtr<KLRInstance2d> layer = MakeObject<KLRInstance2d>();
    layer->SetOwner(&load.GetRepository());
    instance.SetLayer2d(layer.Get());
    return true;
  }
  // "Geom" is tried as the name of an existing mesh before it is taken as a kind, so an object can
  // share a mesh made earlier. Otherwise CreateGeometry reads the same element, and the object's
  // "Name" serves as the mesh's name too.
  ComPtr<KLRGeometry3d> geometry = load.FindByName<KLRGeometry3d>(element.GetAttribute("Geom"));
  if (!geometry) geometry = CreateGeometry(load, element);
  return geometry && instance.SetGeometry(geometry.Get(), &load.GetRepository());
}

// The order matters: a known instance wins over a parent's part, and both skip the path check and
// the content. Only a new instance gets content, and it is dropped if that fails.
ComPtr<KLRInstance3d> FindOrCreateObject(LoadState& load, const KLRXmlNode& element) {
  const std::string_view name = element.GetAttribute("Name");
  if (auto* known = load.FindByName<KLRInstance3d>(name)) return known;
  if (KLRInstance3d* part = AdoptPart(load, name)) return part;
  if (!CheckObjectPath(load, element)) return nullptr;

  ComPtr<KLRInstance3d> instance = MakeInstance(load, name);
  return AddObjectContent(load, element, *instance) ? instance : nullptr;
}

bool ReadObjectGeometry(LoadState& load, const KLRXmlNode& element, KLRGeometry3d& geometry) {
  // "BackFaceDir" takes precedence, and "Flip" is looked at only without it. Any "Flip" other than
  // 0 counts as 1.
  if (const std::optional<int32_t> direction = element.GetIntAttribute("BackFaceDir")) {
    SetSceneBackFaceDir(geometry, *direction);
  } else if (const std::optional<int32_t> flip = element.GetIntAttribute("Flip")) {
    SetSceneBackFaceDir(geometry, *flip != 0 ? 1 : 0);
  }
  if (const std::optional<int32_t> cull = element.GetIntAttribute("BackFaceCull")) geometry.SetBackFaceCull(*cull != 0);

  const std::optional<float> creaseAngle = element.GetFloatAttribute("CreaseAngle");
  if (!creaseAngle) return true;
  // The angle must be set first, since SmoothNormals is not given one and works on the geometry.
  // Without "CreaseAngle" the normals stay as they are.
  SetSceneCreaseAngle(geometry, *creaseAngle);
  return geometry.SmoothNormals(load.GetServices());
}

/// Moves the instance's origin to the centre of its geometry, and leaves the picture as it is. The geometry itself is
/// moved, for all who share it; stored scenes rely on it.
void CenterObject(KLRInstance3d& instance) {
  KLRGeometry3d* geometry = instance.GetGeometry();
  if (!geometry) return;
  // The centre is taken from the bounds, so they are brought up to date first.
  geometry->UpdateBounds();
  const Point3 center = geometry->GetBounds().Center();
  // The two moves cancel out. With no rotation or scale and bounds from 2 to 6 along x, the centre
  // is 4: the mesh moves by -4 and the instance by +4, so a point at 6 goes to 2 and is drawn at 6
  // again.
  geometry->GetObjectMatrix().Translate(-center);

  Matrix34 shift = Matrix34::Identity();
  shift.SetTranslation(center);
  instance.SetLocalMatrix(shift * instance.GetLocalMatrix());
}

bool ReadObjectChildren(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  const InstanceScope scope(load, instance);
  // Transforms go first, wherever they stand, so that none undoes an "ObjCenter".
  for (const KLRXmlNode& child : load.Children(element)) {
    // A transform that cannot be read does not stop the object.
    if (child.GetName() == "Transform") ReadInstanceTransform(load, child, instance);
  }

  Handlers handlers(load, instance);
  for (KLRXmlNode& child : load.Children(element)) {
    const std::string_view name = child.GetName();
    if (name == "ObjCenter") {
      // No other reader takes this element, so it is marked as read here.
      child.MarkRead();
      CenterObject(instance);
    } else if (name == "LayerData" && IsLayerObject(element)) {
      ReadAnnotation(load, child, instance);
    } else if (name == "OnClick") {
      // Other event tags, and "LayerData" in an object that is no layer, go to the dispatcher
      // below.
      handlers.Read(child);
    } else if (name != "Transform") {
      // Transforms are left out here because the first pass has applied them; a second time would
      // undo the centring.
      DispatchElement(load, child);
    }
  }
  // A failure here makes ReadObject false, and ReadObjectElement then does not attach the object.
  return handlers.Finish(/*named=*/false);
}

}  // namespace

void ReadInstanceElement(LoadState& load, KLRXmlNode& element) {
  // Taken before anything is read, so that a "ClearScene" at any depth below is noticed at the
  // end.
  const uint32_t clearCount = load.GetClearCount();
  const std::string_view name = element.GetAttribute("Name");
  ComPtr<KLRInstance3d> instance = load.FindObject<KLRInstance3d>(name);
  if (!instance) instance = MakeInstance(load, name);
  // Registered before the children are read, so they already find the camera's instance in the
  // load.
  if (element.GetParent() && element.GetParent()->GetName() == "KLRCamera") load.SetCameraInstance(instance.Get());

  ReadInstanceAttributes(load, element, *instance);
  ReadInstanceChildren(load, element, *instance);
  // Attaching comes last. The local pointer keeps the instance alive until then, even if the scene
  // was cleared.
  if (load.GetClearCount() == clearCount) load.AttachInstance(element, *instance);
}

void ReadObjectElement(LoadState& load, KLRXmlNode& element) {
  const uint32_t clearCount = load.GetClearCount();
  const ComPtr<KLRInstance3d> instance = FindOrCreateObject(load, element);
  // On failure an instance that was found keeps the changes made so far; a new one is released.
  if (!instance || !ReadObject(load, element, *instance)) return;
  if (load.GetClearCount() == clearCount) load.AttachInstance(element, *instance);
}

bool ReadObject(LoadState& load, KLRXmlNode& element, KLRInstance3d& instance) {
  // The attributes for faces and normals act on the mesh, so every instance that shares it is
  // affected. Without a mesh they are passed over.
  KLRGeometry3d* geometry = instance.GetGeometry();
  if (geometry && !ReadObjectGeometry(load, element, *geometry)) return false;
  ReadAttributes(element, instance, kSharedAttributes);
  ReadAttributes(element, instance, kObjectAttributes);
  return ReadObjectChildren(load, element, instance);
}

}  // namespace dioramix
