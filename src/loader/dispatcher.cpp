#include "loader/dispatcher.h"

#include "loader/load_check.h"

#include "loader/readers/animation_readers.h"
#include "loader/readers/camera_reader.h"
#include "loader/readers/document_readers.h"
#include "loader/readers/geometry_reader.h"
#include "loader/readers/instance_reader.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/material_reader.h"
#include "loader/readers/panorama_reader.h"
#include "loader/readers/scene_parms_reader.h"
#include "loader/readers/texture_reader.h"

namespace dioramix {
namespace {

/// Answers whether the walk goes on.
using Handler = bool (*)(LoadState& load, KLRXmlNode& element);

/// The handler for a reader whose failure concerns its own element alone.
template <auto kReader>
bool Read(LoadState& load, KLRXmlNode& element) {
  kReader(load, element);
  return true;
}

/// What such an element holds is for other programs, and no finding of a check.
bool Ignore(LoadState& load, KLRXmlNode& element) {
  if (LoadCheck* check = load.GetCheck()) check->Forget(element);
  return true;
}

bool ReadTimeElement(LoadState& load, KLRXmlNode& element) {
  const uint32_t clearCount = load.GetClearCount();
  const ComPtr<IKLRTimeBase> time = ReadAnimator(load, element);
  if (!time) return true;
  if (load.GetClearCount() != clearCount) {
    time->Detach();
    return true;
  }
  if (!load.AttachTimeElement(*time)) {
    // The walk ends here, so without a line of its own the rest of the document would be missing unannounced.
    load.ReportError(element, "time element cannot be added to its parent");
    return false;
  }
  time->Prepare();
  return true;
}

struct ElementKind {
  std::string_view name;
  Handler handler;
  bool topLevelOnly = false;
};

/// The whole vocabulary of a scene description, the commonest first. "IF" is resolved by ElementList.
constexpr ElementKind kElementKinds[] = {
    {"KLRObject", Read<ReadObjectElement>},
    {"KLRInstance", Read<ReadInstanceElement>},
    {"KLRGeometry", Read<ReadGeometryElement>},
    {"KLRMaterial", Read<ReadMaterial>},
    {"KLRTextureMap", Read<ReadTextureElement>},
    {"KLRTimeElem", ReadTimeElement},
    {"KLRAction", Read<ReadAction>},
    {"KLRInteractor", Read<ReadInteractor>},
    {"KLRCursor", Read<ReadCursor>},
    {"KLRCamera", Read<ReadCamera>},
    {"KLRPanorama", Read<ReadPanorama>, true},
    {"KLRIpixPanorama", Read<ReadIpixPanorama>, true},
    {"KLRSceneParms", Read<ReadSceneParms>},
    {"KLRProperty", Read<ReadSceneProperty>},
    {"KLRBaseComponent", Read<ReadBaseComponent>},
    {"ContentInfo", Read<ReadContentInfo>},
    {"KLRResPath", Read<ReadResPath>},
    {"KLRPreload", Read<ReadPreload>},
    {"KLXDoneEvent", Read<ReadDoneEvent>},
    {"ClearScene", Read<ReadClearScene>},
    {"ResetCamera", Read<ReadResetCamera>},
    {"KLRRemoveObject", Read<ReadRemoveObject>},
    {"KLRResourceHash", Ignore},
    {"TrackData", Ignore},
};

/// Null for an unknown name. An include is one of those, with an error line of its own.
const ElementKind* Recognize(LoadState& load, const KLRXmlNode& element) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.name != element.GetName()) continue;
    element.MarkRead();
    return &kind;
  }
  if (element.GetName() == "KLRInclude") load.ReportError(element, "Unsupported!");
  return nullptr;
}

}  // namespace

/// Deletes the node, once a check has reviewed it.
void Retire(LoadState& load, KLRXmlNode& done) {
  if (LoadCheck* check = load.GetCheck()) check->Review(done, load.GetEnvironment());
  done.DetachAndDelete();
}

bool DispatchElements(LoadState& load, KLRXmlNode* first) {
  for (KLRXmlNode& element : ElementList(first, load.GetEnvironment())) {
    while (KLRXmlNode* done = element.GetPrevSibling()) Retire(load, *done);

    const ElementKind* kind = Recognize(load, element);
    if (!kind) {
      load.ReportError(element, "unrecognized element");
    } else if (!kind->handler(load, element)) {
      return false;
    }
  }
  return true;
}

bool DispatchElement(LoadState& load, KLRXmlNode& element) {
  const ElementKind* kind = Recognize(load, element);
  return !kind || kind->topLevelOnly || kind->handler(load, element);
}

}  // namespace dioramix
