/*
 * Holds what one walk over a document shares among its readers: the place where new objects are
 * attached, the error lines, and counts that are gathered on demand. An InstanceScope or TimeScope
 * swaps the current parent in context_, the attach functions read it from there, and the scope's
 * end puts the outer one back. ClearScene breaks that nesting by raising clearCount_, which each
 * open scope compares with the number it saw at its start. Settings that outlast the walk are in
 * LoaderMemory, held by reference, so the loader's memory must outlive this state.
 */
#include "loader/load_state.h"

#include <utility>

#include "foundation/url.h"
#include "loader/kept_xml_element.h"
#include "loader/load_check.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {
namespace {

constexpr FourCC kLoadTag = "mxid"_cc;

/// Empty if the host has neither a base nor a page.
String GetHostLocation(IHostServices* services) {
  const ComPtr<IComponentMgr> manager = Query<IComponentMgr>(services);
  if (!manager) return {};
  const String base = manager->GetBaseLocation();
  return base.IsEmpty() ? manager->GetDocumentLocation() : base;
}

}  // namespace

// The order of the members in the class matters here: repository_ and environment_ are built from
// context_, which must be declared before them. The scene must not be null.
LoadState::LoadState(KLRLoadContext context, LoaderMemory& memory)
    : context_(std::move(context)),
      repository_(context_.scene->GetRepository()),
      memory_(memory),
      environment_(ProbeEnvironment(GetServices())) {}

std::unique_ptr<KeptElement> LoadState::KeepElement(KLRXmlNode& element) const {
  if (check_) check_->Forget(element);
  return std::make_unique<KeptXmlElement>(element.Detach(), context_);
}

std::unique_ptr<KeptElement> LoadState::KeepCopy(const KLRXmlNode& element) const {
  // The original stays in the document, where the check's review would otherwise still tell of it
  // as unread.
  if (check_) check_->Forget(element);
  return std::make_unique<KeptXmlElement>(element.CloneAsParsed(), context_);
}

void LoadState::ReportError(const KLRXmlNode& element, std::string_view message) {
  if (check_) check_->ReportError(check_->PlaceOf(element), message.empty() ? "error" : message);
  AddErrorLine(element.GetLineNumber(), message);
}

void LoadState::ReportError(uint32_t line, std::string_view message) {
  if (check_) check_->ReportError({line, 0}, message.empty() ? "error" : message);
  AddErrorLine(line, message);
}

void LoadState::AddErrorLine(uint32_t line, std::string_view message) {
  errors_ += message.empty() ? "error" : message;
  errors_ += " at line: " + std::to_string(line) + " \n";
}

std::optional<String> LoadState::ResolvePath(std::string_view path, bool toLocalFile) const {
  if (path.empty()) return std::nullopt;
  // This comes before the test of toLocalFile, so a caller that asks for a file name still gets an
  // absolute URL back as it was written.
  if (!IsRelativePath(path)) return String(path);

  const String base = GetBaseUrl().IsEmpty() ? GetHostLocation(GetServices()) : GetBaseUrl();
  String url;
  if (base.IsEmpty() || ResolveRelativeUrl(base, path, url) != kOk) return std::nullopt;
  if (check_) check_->ExpectFile(GetScene(), path, url);
  if (!toLocalFile) return url;

  FilePath file;
  return file.SetFromUrl(url) ? std::optional<String>(file.Str()) : std::nullopt;
}

KLRInstance3d* LoadState::GetEnclosingInstance() const {
  // LoadText starts with the root instance as parent and Load with null; both mean the top level,
  // so both answer null here.
  return GetParentInstance() == GetScene().GetRootInstance() ? nullptr : GetParentInstance();
}

void LoadState::AttachInstance(const KLRXmlNode& element, KLRInstance3d& instance) {
  KLRInstance3d* parent = GetParentInstance();
  const KLRInstance3d* holder = parent ? parent : GetScene().GetRootInstance();
  // Under a parent that has it already it stays once, or a description that loads itself again would draw it once more
  // in the same place with every load.
  const bool attached =
      (holder && holder->HasChild(instance)) || (parent ? parent->AppendChild(&instance, repository_.Get())
                                                        : GetScene().AddInstance(&instance, repository_.Get()));
  if (!attached) return ReportError(element, "instance cannot be its own ancestor");
  // An instance that the parent held already counts too: attaching the same one twice adds 2,
  // though the parent has one child more at most.
  if (parent) ++attachedCount_;
}

bool LoadState::AttachTimeElement(IKLRTimeBase& element) {
  IKLRTimeBase* parent = GetParentTimeBase();
  const IKLRTimeBase* holder = parent ? parent : GetScene().GetRootTimeBase();
  if (holder) {
    const auto [entry, isNew] = timeChildren_.try_emplace(holder);
    // Runs only for a holder that is new to the map: with 3 children, the first call walks all 3
    // and the next call none.
    for (int32_t i = 0; isNew && i < holder->GetChildCount(); ++i) entry->second.insert(holder->GetChildTime(i));
    // Else a description that loads itself again would have each frame advance it once more, and run its actions so.
    if (!entry->second.insert(&element).second) return true;
  }
  return parent ? parent->AddChild(&element, repository_.Get()) : GetScene().AddTime(&element, repository_.Get());
}

void LoadState::ClearScene() {
  ++clearCount_;
  attachedCount_ = 0;
  cameraInstance_.Reset();
  context_.parentInstance.Reset();
  context_.timeBase.Reset();
  context_.interactor.Reset();
  pendingStreams_.Discard();
  memory_.cameraRead = false;
  primitiveFaces_.reset();
  // The map knows time elements by bare address. A new element could get the address of an old one
  // and be taken for a child that is already attached.
  timeChildren_.clear();
  GetScene().Restart();
}

bool LoadState::TagObject(IKLRComponent* object) const {
  return !object ||
         (object->AddProperty(kLoadTag, property_type::kInt) && object->SetValue(kLoadTag, memory_.loaderId));
}

// An empty answer from GetValue equals no id, so an object without a value counts as not tagged.
bool LoadState::IsTagged(IKLRComponent& object) const { return object.GetValue<int32_t>(kLoadTag) == memory_.loaderId; }

// The answer refers into primitiveFaces_, so don't hold it across ClearScene, which empties that.
// A box of 12 faces beside a mesh of 5000 gives 12.
double& LoadState::CountPrimitiveFaces() {
  if (!primitiveFaces_) {
    primitiveFaces_ = 0;
    repository_->ForEach<KLRGeometry3d>([&](const KLRGeometry3d& geometry) {
      if (geometry.GetShapeKind() != ShapeKind::Mesh) *primitiveFaces_ += geometry.GetFaceCount();
    });
  }
  return *primitiveFaces_;
}

ComPtr<IKLRInteractor> LoadState::FindInteractor(std::string_view name) const {
  return Query<IKLRInteractor>(repository_->FindByName(name, "intr"_cc));
}

// The count starts again at 0 for the inner instance. If the outer one had 2 attached and 3 are
// attached inside, it reads 2 again afterwards.
InstanceScope::InstanceScope(LoadState& load, KLRInstance3d& instance)
    : load_(load),
      outer_(std::exchange(load.context_.parentInstance, &instance)),
      outerCount_(std::exchange(load.attachedCount_, 0)),
      clearCount_(load.clearCount_) {}

InstanceScope::~InstanceScope() {
  // After a clear, the saved parent and count belong to the old contents; restoring them would
  // attach later elements to an instance outside the emptied scene.
  if (load_.clearCount_ != clearCount_) return;
  load_.context_.parentInstance = std::move(outer_);
  load_.attachedCount_ = outerCount_;
}

TimeScope::TimeScope(LoadState& load, IKLRTimeBase& element)
    : load_(load), outer_(std::exchange(load.context_.timeBase, &element)), clearCount_(load.clearCount_) {
  ++load_.timeDepth_;
}

TimeScope::~TimeScope() {
  // Lowered even after a clear, since ClearScene leaves the depth alone: otherwise 2 scopes open
  // across one would leave it 2 too high for the rest of the walk.
  --load_.timeDepth_;
  if (load_.clearCount_ == clearCount_) load_.context_.timeBase = std::move(outer_);
}

}  // namespace dioramix
