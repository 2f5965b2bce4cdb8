/*
 * Loads description into a scene by one of two ways, chosen by whether "Path" is present. A path
 * is handed to the scene to open, while the kept element is written out as text and parsed on the
 * spot. Both first ask `TakeLoad`, which draws on a count that the scene's interpreter keeps.
 */
#include "interaction/actions/load_action.h"

#include <string>

#include "component/class_registry.h"
#include "foundation/url.h"
#include "interaction/interpreter.h"
#include "interaction/script_context.h"
#include "scene/load_errors.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// What a refused load of the action's own element is called, for want of a file.
constexpr std::string_view kElementName = "the description of a LoadKLXStr action";

/// Empty if the scene has no document.
String GetDocumentFolder(KLRScene& scene) { return StripFileName(scene.GetTextValue("dfpa"_cc).value_or("")); }

/// False, having told the host, once actions have started too many loads in this frame.
bool TakeLoad(KLRScene& scene, std::string_view name) {
  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(&scene);
  // A scene without an interpreter has no limit.
  if (!interpreter || interpreter->TakeLoad()) return true;
  const std::string reason = "more than " + std::to_string(KLRInterpreter::kMaxLoadsPerFrame) + " loads in one frame";
  PostLoadErrors(scene.GetServices(), DescribeRefusedLoad(name, reason));
  return false;
}

}  // namespace

ResultCode KLRLoadKLXAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (!scene) return kFailed;
  // Presence alone decides. A "Path" that is there but gives no text ends in kBadArgument below
  // and does not fall back to the element.
  if (!context.LookupVariable("Path")) {
    return TakeLoad(*scene, kElementName) ? LoadElement(context, *scene) : kBadArgument;
  }

  const std::optional<String> path = context.GetVariableAs<String>("Path");
  if (!path || !TakeLoad(*scene, *path)) return kBadArgument;
  // A relative path goes with the document's folder, an absolute one with itself.
  scene->OpenScenePath(*path, IsRelativePath(*path) ? GetDocumentFolder(*scene) : *path);
  return kOk;
}

ResultCode KLRLoadKLXAction::LoadElement(const KLRScriptContext& context, KLRScene& scene) const {
  const ComPtr<IKLRLoadKLX> loader = element_ ? CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX) : nullptr;
  if (!loader) return kFailed;

  // The lambda is asked with a name and answers with the text of the parameter so called, or with
  // nothing if there is none.
  const std::optional<std::string> text = element_->WriteSubtree([&](std::string_view name) {
    const std::optional<String> value = context.GetVariableAs<String>(name);
    return value ? std::optional(value->Str()) : std::nullopt;
  });
  if (const String folder = GetDocumentFolder(scene); !folder.IsEmpty()) loader->SetBaseUrl(folder);
  String errors;
  // Only a load that succeeded marks the root instance; the errors are posted either way.
  if (text && loader->LoadText(&scene, *text, &errors)) scene.GetRootInstance()->SetFlag(kChangeMarks, true);
  PostLoadErrors(scene.GetServices(), errors);
  return kOk;
}

}  // namespace dioramix
