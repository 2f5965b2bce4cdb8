#include "loader/loader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "foundation/url.h"
#include "loader/dispatcher.h"
#include "loader/finish_load.h"
#include "loader/load_check.h"
#include "loader/scene_file.h"
#include "loader/xml/xml_document.h"

namespace dioramix {
namespace {

constexpr FourCC kFirstDocumentUrl = "dfpa"_cc;
constexpr FourCC kLowestVersion = "minv"_cc;
constexpr FourCC kHighestVersion = "maxv"_cc;

int32_t NextLoaderId() {
  static std::atomic<int32_t> count;
  return ++count;
}

bool CanLoadInto(const KLRScene* scene) { return scene && scene->GetRepository(); }

bool IsRootElement(const KLRXmlNode& node) {
  return node.IsElement() && (node.GetName() == "KLRScene" || node.GetName() == "KLR_Scene");
}

/// No reader looks at the text inside these, and their line breaks and indentation are most of a large document's
/// nodes. A root keeps its first piece, since only one without children ends the load at once.
bool IgnoresText(const KLRXmlNode& parent) {
  static constexpr std::array<std::string_view, 5> kNames = {"KLRInstance", "KLRObject", "Transform", "KLRMaterial",
                                                             "KLRGeometry"};
  if (IsRootElement(parent)) return parent.GetFirstChild() != nullptr;
  return std::find(kNames.begin(), kNames.end(), parent.GetName()) != kNames.end();
}

constexpr XmlParseOptions kSceneParsing = {.dropsText = IgnoresText};

XmlParseOptions SceneParsing(LoadCheck* check) {
  XmlParseOptions options = kSceneParsing;
  options.observer = check;
  return options;
}

/// The one error line of a description that is refused whole; it has no line of its own.
void RefuseDescription(const std::string& reason, String* errors) {
  if (errors) *errors = reason + " \n";
}

/// Without a message box from the parser, `errors` gets the reason why the file could not be read, if it has one.
bool ParseSceneFile(KLRXmlDocument& document, const FilePath& file, IHostServices* services, LoadCheck* check,
                    String* errors) {
  SceneFileReader reader(file, services);
  if (document.Parse([&] { return reader.Next(); }, file.Str(), SceneParsing(check))) return true;
  if (!reader.GetRefusal().empty()) {
    RefuseDescription(reader.GetRefusal(), errors);
    if (check) check->Report({}, reader.GetRefusal());
  }
  return false;
}

void RecordDocumentUrl(KLRScene& scene, const FilePath& file, std::string_view url) {
  if (!scene.AddProperty(kFirstDocumentUrl, property_type::kText)) return;
  scene.SetTextValue(kFirstDocumentUrl, FindFileName(url).empty() ? file.ToUrl() : String(url));
}

void RecordVersion(KLRScene& scene, int32_t version) {
  const auto recorded = [&](FourCC id) {
    return scene.AddProperty(id, property_type::kInt) ? version : scene.GetValue<int32_t>(id).value_or(version);
  };
  scene.SetValue(kLowestVersion, std::min(recorded(kLowestVersion), version));
  scene.SetValue(kHighestVersion, std::max(recorded(kHighestVersion), version));
}

void HandOverErrors(const LoadState& load, String* errors) {
  if (errors && !load.GetErrors().empty()) *errors = load.GetErrors();
}

}  // namespace

KLRLoadKLX::KLRLoadKLX() { memory_.loaderId = NextLoaderId(); }

void KLRLoadKLX::Reset() {
  memory_ = {.loaderId = memory_.loaderId, .doneDelay = memory_.doneDelay};
  loadDone_ = false;
  completion_ = nullptr;
}

bool KLRLoadKLX::Load(KLRScene* scene, const FilePath* path, std::string_view url, IUnknown* hostService,
                      String* errors) {
  loadDone_ = false;
  if (!CanLoadInto(scene)) return false;

  const std::optional<FilePath> file = path ? *path : ChooseSceneFile(hostService);
  if (!file || !file->Exists()) return false;
  if (!HasSceneFileName(*file) && !IsXmlFile(*file)) return true;

  RecordDocumentUrl(*scene, *file, url);
  const std::unique_ptr<LoadCheck> check = LoadCheck::ForHost(scene->GetServices(), file->Str());

  // The text is freed before the scene is built.
  KLRXmlDocument document;
  if (!ParseSceneFile(document, *file, scene->GetServices(), check.get(), errors)) return false;
  KLRXmlNode* first = EnterRootElement(document.GetRoot());
  if (!first) return true;

  RecordVersion(*scene, memory_.version);
  KLRLoadContext context;
  context.scene = scene;
  context.baseUrl = url.empty() ? file->ToUrl() : String(StripFileName(url));
  LoadFileElements(std::move(context), *first, errors, check.get());
  return true;
}

bool KLRLoadKLX::LoadText(KLRScene* scene, std::string_view text, String* errors) {
  if (text.size() > kMaxDescriptionSize) {
    RefuseDescription(DescribeSizeLimit(), errors);
    return false;
  }
  KLRXmlDocument document;
  if (!document.Parse(text, "Tree", kSceneParsing) || !scene) return false;
  KLRXmlNode* first = EnterRootElement(document.GetRoot());
  if (!first) return true;

  KLRLoadContext context;
  context.scene = scene;
  context.parentInstance = scene->GetRootInstance();
  context.timeBase = scene->GetRootTimeBase();
  return LoadElement(std::move(context), first, errors);
}

bool KLRLoadKLX::LoadElement(KLRLoadContext context, KLRXmlNode* element, String* errors) {
  if (!element || !CanLoadInto(context.scene.Get())) return false;
  const ComPtr<KLRLoadKLX> self = this;

  const String baseUrl = std::exchange(baseUrl_, {});
  if (context.baseUrl.IsEmpty()) context.baseUrl = baseUrl;

  LoadState load(std::move(context), memory_);
  const bool complete = DispatchElements(load, element);
  FinishLoad(load);
  HandOverErrors(load, errors);
  return complete;
}

/// Takes the version from the root element, and answers the node that follows its start tag; null if there is none.
KLRXmlNode* KLRLoadKLX::EnterRootElement(KLRXmlNode& top) {
  KLRXmlNode* root = &top;
  while (root && !IsRootElement(*root)) root = root->NextInDocument(&top);
  if (!root) return nullptr;

  memory_.version = root->GetIntAttribute("Version").value_or(1);
  return root->NextInDocument(&top);
}

void KLRLoadKLX::LoadFileElements(KLRLoadContext context, KLRXmlNode& first, String* errors, LoadCheck* check) {
  // Clearing the scene, or the completion callback, may drop the last other reference to the loader.
  const ComPtr<KLRLoadKLX> self = this;
  const bool cameraReadBefore = memory_.cameraRead;
  memory_.panoramaRead = false;
  baseUrl_.Free();

  KLRXmlNode* const root = first.GetParent();
  LoadState load(std::move(context), memory_);
  load.SetCheck(check);
  DispatchElements(load, &first);
  FinishLoad(load);
  HandOverErrors(load, errors);
  if (check && root && IsRootElement(*root)) check->Review(*root, load.GetEnvironment());

  memory_.cameraRead = cameraReadBefore;
  loadDone_ = true;
  if (const std::function<void()> completion = std::exchange(completion_, nullptr)) completion();
}

}  // namespace dioramix
