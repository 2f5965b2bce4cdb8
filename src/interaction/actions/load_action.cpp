#include "interaction/actions/load_action.h"

#include "component/class_registry.h"
#include "foundation/url.h"
#include "interaction/interpreter.h"
#include "interaction/script_context.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// Empty if the scene has no document.
String GetDocumentFolder(KLRScene& scene) { return StripFileName(scene.GetTextValue("dfpa"_cc).value_or("")); }

}  // namespace

ResultCode KLRLoadKLXAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (!scene) return kFailed;
  if (const auto interpreter = KLRInterpreter::Of(scene); interpreter && !interpreter->TakeLoad()) return kBadArgument;
  if (!context.LookupVariable("Path")) return LoadElement(context, *scene);

  const std::optional<String> path = context.GetVariableAs<String>("Path");
  if (!path) return kBadArgument;
  scene->OpenScenePath(*path, IsRelativePath(*path) ? GetDocumentFolder(*scene) : *path);
  return kOk;
}

ResultCode KLRLoadKLXAction::LoadElement(const KLRScriptContext& context, KLRScene& scene) const {
  const ComPtr<IKLRLoadKLX> loader = element_ ? CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX) : nullptr;
  if (!loader) return kFailed;

  const std::optional<std::string> text = element_->WriteSubtree([&](std::string_view name) {
    const std::optional<String> value = context.GetVariableAs<String>(name);
    return value ? std::optional(value->Str()) : std::nullopt;
  });
  if (const String folder = GetDocumentFolder(scene); !folder.IsEmpty()) loader->SetBaseUrl(folder);
  if (text && loader->LoadText(&scene, *text, nullptr)) scene.GetRootInstance()->SetFlag(kChangeMarks, true);
  return kOk;
}

}  // namespace dioramix
