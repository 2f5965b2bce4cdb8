#include "loader/readers/animation_readers.h"

#include <algorithm>
#include <array>

#include "animation/extern_animator.h"
#include "animation/keys/typed_keys_animators.h"
#include "animation/time_map.h"
#include "loader/readers/align_rotation_reader.h"
#include "loader/readers/class_animator_reader.h"
#include "loader/readers/deformer_readers.h"
#include "loader/readers/keyframe_readers.h"
#include "loader/readers/media_readers.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/time_attributes.h"
#include "loader/readers/volume_trigger_reader.h"

namespace dioramix {
namespace {

/// As deep as KLRTimeTreeIterator goes.
constexpr int32_t kMaxNesting = 64;

/// How the "KLRTimeElem" elements of one "Type" are read.
struct TimeElementKind {
  using Factory = ComPtr<IKLRTimeBase> (*)();
  using Reader = bool (*)(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element);
  using Check = bool (*)(LoadState& load, const KLRXmlNode& element);

  std::string_view type;
  Factory create = nullptr;                 ///< Null for a kind that only changes an existing time element.
  Reader read = nullptr;                    ///< False leaves nothing to attach.
  bool tagged = true;                       ///< Whether the end of the load resets a new one.
  FourCC reuses = IKLRTimeBase::kTypeCode;  ///< What a time element of the same name must answer to be taken.
  Check admit = nullptr;                    ///< May refuse the element before anything is made or changed.
  bool attached = true;                     ///< False for a kind that hands nothing back even when it succeeds.
};

template <class T>
ComPtr<IKLRTimeBase> New() {
  return MakeObject<T>();
}

/// Adapts the reader of the class T. A time element of another class that has the name was renamed and had its times
/// cleared all the same before it fails here: stored scenes rely on that.
template <class T, auto kReader>
bool Read(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element) {
  T* object = As<T>(&time);
  return object && kReader(load, *object, element);
}

/// A kind that makes a T, or updates the T of the same name, with the reader of that class.
template <class T, auto kReader>
constexpr TimeElementKind KindOf(std::string_view type, bool tagged = true) {
  return {.type = type, .create = New<T>, .read = Read<T, kReader>, .tagged = tagged};
}

template <KeyKind kFormat>
bool ReadKeys(LoadState& load, KLRKeysAnimator& keys, KLRXmlNode& element) {
  return ReadKeysAnimatorElement(load, keys, kFormat, element);
}

/// A single track, which makes a T, or updates the keys animator of the same name.
template <class T, KeyKind kFormat>
constexpr TimeElementKind TrackKind(std::string_view type) {
  TimeElementKind kind = KindOf<KLRKeysAnimator, ReadKeys<kFormat>>(type);
  kind.create = New<T>;
  return kind;
}

bool ReadTimeMap(LoadState&, IKLRTimeBase& time, KLRXmlNode& element) {
  if (const std::optional<float> slope = element.GetFloatAttribute("Slope")) time.SetValue("slop"_cc, *slope);
  return true;
}

bool ReadNothing(LoadState&, IKLRTimeBase&, KLRXmlNode&) { return true; }

bool RefuseComposer(LoadState& load, IKLRTimeBase&, KLRXmlNode& element) {
  load.ReportError(element, "texture composer parsing error");
  return false;
}

bool RefuseType(LoadState& load, const KLRXmlNode& element) {
  load.ReportError(element, "unsuported animator type");  // Pages may match this spelling.
  return false;
}

/// Any other type is the name of a class.
constexpr TimeElementKind kKinds[] = {
    {"TimeBase", New<KLRTimeBase>, ReadTimeAndChildren},
    {"TimeMap", New<KLRTimeMap>, ReadTimeMap},
    {.type = "Keyframe",
     .create = New<KLRKeyGroup>,
     .read = Read<KLRKeyGroup, ReadKeyframeElement>,
     .reuses = KLRKeyGroup::kTypeCode},
    TrackKind<KLR1RealKeysAnimator, KeyKind::Real>("1D"),
    TrackKind<KLR2RealKeysAnimator, KeyKind::Point2>("2D"),
    TrackKind<KLR3RealKeysAnimator, KeyKind::Point3>("3D"),
    TrackKind<KLRIntKeysAnimator, KeyKind::Integer>("Int"),
    TrackKind<KLRRectKeysAnimator, KeyKind::Rect>("RECT"),
    TrackKind<KLRTimelineKeysAnimator, KeyKind::Integer>("Texture"),
    KindOf<KLRAlignRotationAnimator, ReadAlignRotationElement>("AlignRot"),
    KindOf<KLRSpaceTrigger, ReadVolumeTriggerElement>("VolumeTrigger"),

    KindOf<KLRStream, ReadMeshStreamElement>("KLRStream"),
    KindOf<KLRImageStream, ReadImageStreamElement>("KLRImageStream"),
    KindOf<KLRDuckAnimator, ReadMovieElement>("On2Movie"),
    KindOf<KLREmbossAnimator, ReadEmbossElement>("Emboss"),
    {.type = "Sound",
     .create = New<KLRSoundAnimator>,
     .read = Read<KLRSoundAnimator, ReadSoundElement>,
     .reuses = KLRSoundAnimator::kTypeCode,
     .admit = HasSoundPath},

    KindOf<KLRResetVertsAnimator, ReadResetVertsElement>("ResetVerts", /*tagged=*/false),
    KindOf<KLRVertMorph, ReadVertMorphElement>("VertMorph", /*tagged=*/false),
    KindOf<KLRBoner, ReadBonerElement>("KLRBoner", /*tagged=*/false),
    KindOf<KLRPzrMagnet, ReadMagnetElement>("KLRPzrMagnet", /*tagged=*/false),
    KindOf<KLRIKChain, ReadIKChainElement>("IKChain", /*tagged=*/false),

    // Clears the times of the time element of its name, whatever its class, and attaches nothing.
    {.type = "BVHAnimator", .read = ReadNothing, .attached = false},
    {.type = "TextureComposer", .read = RefuseComposer},
    {.type = "SpinAnimator", .admit = RefuseType},
    {.type = "LineAnimator", .admit = RefuseType},
};

/// Names the time element and clears its times, then has `read` and the "KLRProperty" children set it up.
ComPtr<IKLRTimeBase> ReadInto(LoadState& load, ComPtr<IKLRTimeBase> time, KLRXmlNode& element,
                              TimeElementKind::Reader read) {
  if (!time || !time->SetName(element.GetAttribute("Name"))) return nullptr;
  time->ClearTime();
  const TimeScope scope(load, *time);
  if (!read(load, *time, element)) return nullptr;
  ReadPropertyChildren(load, element, *time);
  return time;
}

ComPtr<IKLRTimeBase> ReadKnownKind(LoadState& load, const TimeElementKind& kind, KLRXmlNode& element) {
  if (kind.admit && !kind.admit(load, element)) return nullptr;
  ComPtr<IKLRTimeBase> time = FindTimeElement(load, element.GetAttribute("Name"));
  if (!time || !time->GetInterfaceById(kind.reuses)) {
    time = kind.create ? kind.create() : nullptr;
    if (kind.tagged) load.TagObject(time.Get());
  }
  time = ReadInto(load, std::move(time), element, kind.read);
  return kind.attached ? time : nullptr;
}

}  // namespace

ComPtr<IKLRTimeBase> ReadAnimator(LoadState& load, KLRXmlNode& element) {
  if (load.GetTimeDepth() >= kMaxNesting) {
    load.ReportError(element, "time elements are nested too deeply");
    return nullptr;
  }
  std::string_view type = element.GetAttribute("Type");
  if (type.empty()) type = "TimeBase";
  for (const TimeElementKind& kind : kKinds) {
    if (kind.type == type) return ReadKnownKind(load, kind, element);
  }
  ComPtr<IKLRTimeBase> time = FindOrCreateClassAnimator(load, type, element.GetAttribute("Name"));
  if (XmlReadWatch* watch = XmlReadWatch::Active(); watch && As<KLRExternAnimator>(time.Get())) {
    // No class of that name is at hand, and the host fetches none: its stand-in waits for ever.
    std::array<std::string_view, std::size(kKinds)> types;
    std::transform(std::begin(kKinds), std::end(kKinds), types.begin(), [](const auto& kind) { return kind.type; });
    watch->OnUnknownWord(type, types, "it is taken for the name of a class that is not there, and does nothing");
  }
  return ReadInto(load, std::move(time), element, ReadClassAnimatorElement);
}

}  // namespace dioramix
