/*
 * Derives object names from file paths, and starts the streams that load mesh files into a scene.
 * OpenMeshStream takes or makes an instance and a stream, gives the stream its names, target and
 * path, and opens it as the last step. The naming functions work on the path alone, apart from the
 * file dialog that can supply one.
 */
#include "loader/readers/stream_paths.h"

#include "component/class_registry.h"
#include "foundation/url.h"
#include "loader/file_dialog.h"
#include "scene/mesh_stream_interface.h"
#include "scene/objects/instance3d.h"

namespace dioramix {
namespace {

constexpr FourCC kStreamPath = "path"_cc;

ComPtr<KLRInstance3d> AddNewInstance(KLRScene& scene, std::string_view name) {
  ComPtr<KLRInstance3d> instance = MakeObject<KLRInstance3d>();
  return scene.AddInstance(instance.Get(), scene.GetRepository()) && instance->SetName(name) ? instance : nullptr;
}

ComPtr<IKLRTimeBase> AddNewStream(KLRScene& scene) {
  ComPtr<IKLRTimeBase> stream = CreateLibraryObject<IKLRTimeBase>(class_id::kStream);
  // A stream that lacks an interface just skips that step. Services and scene are given before the
  // stream joins the scene and is set running.
  if (auto* client = As<IKLRServiceClient>(stream.Get())) client->SetServices(scene.GetServices());
  if (auto* mesh = As<IKLRStream>(stream.Get())) mesh->SetScene(&scene);
  if (!stream || !scene.AddTime(stream.Get(), scene.GetRepository())) return nullptr;
  stream->SetRunning(true);
  return stream;
}

bool AddTargetOnce(IKLRAnimator& targets, KLRInstance3d& instance) {
  for (int32_t i = 0; i < targets.GetTargetCount(); ++i) {
    // An instance that is already a target counts as a success, so opening the same stream again
    // does not list it twice.
    if (targets.GetTarget(i) == &instance) return true;
  }
  return targets.AddTarget(&instance, kNoProperty);
}

}  // namespace

std::string_view FileStem(std::string_view path) {
  const std::string_view name = FindFileName(path);
  // For "models/car.mesh" this gives "car". The result points into `path` and must not outlive it.
  return name.substr(0, name.size() - FindExtension(name).size());
}

std::optional<DerivedName> DeriveNameFromPath(IUnknown* hostService, const FilePath* path) {
  const ComPtr<IHostFileDialog> dialog = path ? nullptr : Query<IHostFileDialog>(hostService);
  // With neither a path nor a dialog, an empty FilePath is used, so the caller gets a value and
  // not an empty optional.
  const std::optional<FilePath> file = dialog ? dialog->GetChosenPath() : path ? *path : FilePath();
  if (!file) return std::nullopt;

  const PathParts parts = file->Split();
  // The extension's first character, its dot, is dropped and '_' put in its place, since a '.'
  // would make the name an object path.
  return DerivedName{file->Str(), parts.extension.empty() ? parts.name : parts.name + '_' + parts.extension.substr(1)};
}

bool OpenMeshStream(std::string_view path, KLRScene& scene, IKLRTimeBase* stream, KLRInstance3d* instance,
                    std::string_view targetName) {
  if (path.empty()) return false;
  const std::string_view stem = FileStem(path);

  const ComPtr<KLRInstance3d> target = instance ? instance : AddNewInstance(scene, stem);
  if (!target) return false;
  const ComPtr<IKLRTimeBase> time = stream ? stream : AddNewStream(scene);
  const ComPtr<IKLRStream> mesh = Query<IKLRStream>(time);
  const ComPtr<IKLRAnimator> targets = Query<IKLRAnimator>(time);
  if (!mesh || !targets) return false;

  // A stream that already has a name keeps it.
  if (time->GetName().IsEmpty()) time->SetName(stem);
  time->ClearTime();
  if (!mesh->SetBaseName(targetName.empty() ? stem : targetName) || !AddTargetOnce(*targets, *target)) return false;

  // The property is added first so that there is one to hold the path.
  time->AddProperty(kStreamPath, property_type::kText);
  time->SetTextValue(kStreamPath, path);
  return mesh->Open(path);
}

}  // namespace dioramix
