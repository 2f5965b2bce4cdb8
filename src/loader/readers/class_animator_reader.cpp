/*
 * Turns a class name into a time element and then reads that element's content.
 * `FindOrCreateClassAnimator` looks for an object by name, then asks the host, then falls back to
 * a proxy. `ReadClassAnimatorElement` chooses its path by the interfaces of the object it is
 * handed, so the order of its tests matters.
 */
#include "loader/readers/class_animator_reader.h"

#include <string>

#include "animation/extern_animator.h"
#include "loader/element_parser.h"
#include "loader/finish_load.h"
#include "loader/readers/attributes.h"
#include "loader/readers/deformer_readers.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/time_attributes.h"
#include "media/component_services.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {
namespace {

constexpr Keyword<std::string_view> kAliases[] = {
    {"KLR_QorSmoothZoom", "KLRZoomPicture"}, {"ZoomPicture", "KLRZoomPicture"}, {"KLR_QorLensFlares", "KLRLensFlares"},
    {"LensFlares", "KLRLensFlares"},         {"ObjMovie", "KLRObjectMovie"},    {"ObjectMovie", "KLRObjectMovie"},
};

// "LensFlares" gives "Classes/Kalore/KLRLensFlares"; a type that is not in the table is appended
// as it stands.
std::string ClassPathOf(std::string_view type) {
  return std::string("Classes/Kalore/").append(FindKeyword(kAliases, type).value_or(type));
}

ComPtr<IKLRTimeBase> CreateProxy(std::string_view classPath) {
  const auto proxy = MakeObject<KLRExternAnimator>();
  proxy->SetClassPath(classPath);
  return proxy;
}

}  // namespace

ComPtr<IKLRTimeBase> FindOrCreateClassAnimator(LoadState& load, std::string_view type, std::string_view name) {
  // Added before the search, so the scene has the property even when an existing element is
  // returned.
  load.GetScene().AddProperty(kHasOutsideAnimators, property_type::kInt);
  if (ComPtr<IKLRTimeBase> existing = FindTimeElement(load, name)) return existing;

  const std::string classPath = ClassPathOf(type);
  IHostServices* services = load.GetServices();
  ComPtr<IKLRTimeBase> time = services ? services->Create<IKLRTimeBase>(classPath) : nullptr;
  // Reached without host services too. When proxies are suppressed, the result can be null.
  if (!time && !load.GetLoadContext().suppressProxies) time = CreateProxy(classPath);
  load.TagObject(time.Get());
  return time;
}

bool ReadClassAnimatorElement(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element) {
  // These two have readers here in place of an IKLRElementParser.
  if (auto* morph = As<KLRVertMorph>(&time)) return ReadVertMorphElement(load, *morph, element);
  if (auto* reset = As<KLRResetVertsAnimator>(&time)) return ReadResetVertsElement(load, *reset, element);

  ProvideComponentServices(As<IKLRImageStreamClient>(&time), load.GetScene());
  auto* action = As<IKLRAction>(&time);
  // An action gets its interpreter before its content is read; if that fails, nothing more of the
  // element is read.
  if (action && Failed(action->SetInterpreter(load.GetScene().GetInterpreter()))) return false;

  // Before the children are read, since an action takes its element out of the document.
  auto* proxy = As<KLRExternAnimator>(&time);
  if (proxy) proxy->SetElement(load.KeepCopy(element));

  if (!ReadTimeAndTargets(load, time, element)) return false;
  // A proxy ends here: its remaining attributes and children are not applied, but stay in the copy
  // that it was given above.
  if (proxy) return proxy->SetOwner(&load.GetRepository());
  auto* parser = As<IKLRElementParser>(&time);
  return parser ? parser->ParseElement(load, element) : ApplyAttributes(load, time, element);
}

}  // namespace dioramix
