/*
 * Sets up the animators that stream meshes and images, play movies and sounds, or emboss text into
 * a texture. Each reader passes on the services first, where its animator takes them, then reads
 * timing and targets, and only then opens or hands over the file, so that the file meets a
 * configured object. False means that the element failed; what was set before that stays set.
 */
#include "loader/readers/media_readers.h"

#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/stream_paths.h"
#include "loader/readers/time_attributes.h"

namespace dioramix {
namespace {

constexpr int32_t kLastVersionWithUpsideDownEmboss = 2;

using ImageRow = AttributeRow<KLRImageStream>;
constexpr ImageRow kImageStreamAttributes[] = {
    ImageRow::Bool<&KLRImageStream::SetUseAsAlpha>("UseAsAlpha"),
    ImageRow::Int<&KLRImageStream::SetCodecOption, uint32_t>("Priority"),
};

using SoundRow = AttributeRow<KLRSoundAnimator>;
constexpr SoundRow kSoundAttributes[] = {
    SoundRow::Bool<&KLRSoundAnimator::SetNormalizedTime>("PropagNormT"),
    {"Format", [](KLRSoundAnimator& sound, AttributeValue value) { sound.SetTextValue("styp"_cc, value.text); }},
};

using EmbossRow = AttributeRow<KLREmbossAnimator>;
constexpr EmbossRow kEmbossTextAttributes[] = {
    EmbossRow::Int<&KLREmbossAnimator::SetSize, float>("Size"),
    {"String", [](KLREmbossAnimator& emboss, AttributeValue value) { emboss.SetText(value.text); }},
    {"Font", [](KLREmbossAnimator& emboss, AttributeValue value) { emboss.SetFont(value.text); }},
    EmbossRow::Bool<&KLREmbossAnimator::SetCentered>("Center"),
    EmbossRow::Int<&KLREmbossAnimator::SetColorA, uint32_t>("ColorA"),
    EmbossRow::Int<&KLREmbossAnimator::SetColorB, uint32_t>("ColorB"),
};

// A target that cannot be resolved becomes an empty one, and AddTarget's answer then decides
// whether the element fails.
bool AddImageTarget(LoadState& load, KLRImageStream& stream, const KLRXmlNode& element) {
  const LoadTarget target = ResolveTarget(load, element).value_or(LoadTarget{});
  // Fixed only for a light map. Each target sets this anew, so the last one decides.
  stream.SetFixedSize(target.object && target.object->TestFlag(TextureFlag::LightMap));
  return stream.AddTarget(target.object.Get(), target.property);
}

}  // namespace

bool ReadMeshStreamElement(LoadState& load, KLRStream& stream, KLRXmlNode& element) {
  stream.SetServices(load.GetServices());
  stream.SetScene(&load.GetScene());
  if (!ReadTimeAndTargets(load, stream, element)) return false;
  // A stream without a path is valid: it keeps its timing and targets, and nothing is opened.
  if (element.GetAttribute("Path").empty()) return true;

  const std::optional<String> path = load.ResolvePath(element.GetAttribute("Path"));
  if (!path) {
    load.ReportError(element, "Could not resolve relative path");
    return false;
  }
  // Targets must have been read by now. Without an instance as first target, a file "models/box"
  // would look for one named "box", and a null is passed on if there is none.
  KLRInstance3d* instance = stream.GetTargetAs<KLRInstance3d>(0);
  if (!instance) instance = load.FindByName<KLRInstance3d>(FileStem(*path));
  return OpenMeshStream(*path, load.GetScene(), &stream, instance, element.GetAttribute("BaseName"));
}

bool ReadImageStreamElement(LoadState& load, KLRImageStream& stream, KLRXmlNode& element) {
  stream.SetServices(load.GetServices());
  stream.SetScene(&load.GetScene());
  const std::optional<String> path = load.ResolvePath(element.GetAttribute("Path"));
  // Fails before anything is read from the attributes or targets, and without an error line of its
  // own.
  if (!path) return false;

  ReadOnAttribute(stream, element);
  ReadAttributes(element, stream, kImageStreamAttributes);
  ReadPassAttributes(stream, element);
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Target" && !AddImageTarget(load, stream, child)) return false;
  }
  // Comes last, because the alpha use, the codec option and the fixed size are set above.
  return stream.Open(*path);
}

bool ReadMovieElement(LoadState& load, KLRDuckAnimator& movie, KLRXmlNode& element) {
  movie.SetServices(load.GetServices());
  if (!ReadTimeAndTargets(load, movie, element)) return false;
  if (element.GetAttribute("Path").empty()) return true;

  const std::optional<String> path = load.ResolvePath(element.GetAttribute("Path"));
  if (!path) {
    load.ReportError(element, "path error");
    return false;
  }
  // True says only that the path was handed over, not that the file could be opened.
  movie.SetFile(*path);
  return true;
}

// Tests only that the attribute is there; it neither resolves the path nor looks for the file.
bool HasSoundPath(LoadState& load, const KLRXmlNode& element) {
  if (!element.GetAttribute("Path").empty()) return true;
  load.ReportError(element, "path to sound file not specified");
  return false;
}

bool ReadSoundElement(LoadState& load, KLRSoundAnimator& sound, KLRXmlNode& element) {
  // Cleared before the timing is read, so that nothing set by that step is undone here.
  sound.SetFlag(TimeFlag::PostAnimator, false);
  sound.SetServices(load.GetServices());
  if (!ReadTimeAndTargets(load, sound, element)) return false;
  ReadAttributes(element, sound, kSoundAttributes);
  const std::optional<String> path = load.ResolvePath(element.GetAttribute("Path"));
  if (!path) return false;

  // Must be noted before SetPath, which stops the sound. A sound that the timing attributes had
  // started is started again, even if the path was refused, and the result still tells of the
  // refusal.
  const bool running = sound.IsRunning();
  const bool requested = sound.SetPath(*path);  // Which stops it.
  if (running) sound.SetRunning(true);
  return requested;
}

bool ReadEmbossElement(LoadState& load, KLREmbossAnimator& emboss, KLRXmlNode& element) {
  // Documents up to that version get the flag before anything else is read.
  if (load.GetVersion() <= kLastVersionWithUpsideDownEmboss) emboss.SetFlag(EmbossFlag::UpsideDown, true);
  if (!ReadTimeAndTargets(load, emboss, element)) return false;
  // Children are applied in document order, so a later "Text" overrides the attributes it shares
  // with an earlier one.
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Text") {
      child.MarkRead();
      ReadAttributes(child, emboss, kEmbossTextAttributes);
    } else if (child.GetName() == "Background") {
      const ComPtr<IKLRComponent> object = load.FindObject<IKLRComponent>(child.GetAttribute("Name"));
      if (object) emboss.SetBackground(As<KLRTexture>(object.Get()));
      // A missing background is reported only when a check is running, and does not fail the
      // element in either case.
      if (LoadCheck* check = load.GetCheck()) check->ExpectFound(child, "Name", object != nullptr, "it is passed over");
    }
  }
  return true;
}

}  // namespace dioramix
