#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "component/component.h"
#include "foundation/flags.h"

namespace dioramix {

class KLRScene;

/// What the next name of a path may match, and how far down.
enum class ResolverKind : uint32_t {
  Deep = 0x001,
  Instance = 0x002,
  Material = 0x004,
  Geometry = 0x008,
  Texture = 0x030,
  TimeElement = 0x0C0,
  Any = 0x100,
  Scene = 0x200,  ///< Matches no kind of its own.
  Targets = 0x400,
  Interactor = 0x800,
  Layer = 0x1000,
};
using ResolverKindMask = Flags<ResolverKind>;

/// What kind of object the next part of a path is looked up in.
enum class ResolverContext : uint32_t { Repository = 1, Scene = 2, Instance = 4, Material = 8, Time = 16, Other = 32 };

/// Finds the component that an object path names. A path is a row of names and keywords:
///
///   Car                            the first object of that name in the repository
///   KLRInstance.Car                the same among instances only
///   KLRInstance[2].KLRMaterial[0]  by id in the repository, then by slot
///   Car.Wheel                      Car's own geometry, material or texture of that name, else such a child
///   KLRScene*Wheel                 the shallowest match anywhere in the instance tree
///   Car.KLRGeometry                also KLRMaterial (if there is just one), KLRDiffTexture, KLRLightTexture
///   KLRScene, KLRCamera            the scene, which speaks for its camera; also KLRPanorama and BackBuffer
///
/// The other keywords are KLRGeometry, KLRTexture, KLRTimeElem or KLRAnimator, KLRInteractor and LayerData. Names are
/// exact, and there is no way to write one that holds ".", "*" or "[".
class KLR_ObjectResolver : public Implements<KLR_ObjectResolver> {
 public:
  static constexpr Guid kId{"F7713E75-095D-11D5-8409-444553540001"};

  /// See `Init`.
  explicit KLR_ObjectResolver(KLRScene* scene = nullptr, KLRRepository* repository = nullptr);
  ~KLR_ObjectResolver() override;

  /// Holds both; a null repository means the scene's.
  void Init(KLRScene* scene, KLRRepository* repository);

  /// Makes the next path relative to `component`. Null means the repository, and answers false.
  bool SetContext(IKLRComponent* component);

  /// The last object reached becomes the context, also when the rest of the path fails.
  bool Resolve(std::string_view path);

  /// Held by the resolver until its next use; null unless the last `Resolve` succeeded.
  IKLRComponent* GetResult() const { return success_ ? current_.Get() : nullptr; }

 private:
  bool Walk(std::string_view path);
  bool TakePart(std::string_view part);
  bool TakeIndex(std::string_view& path);
  void TakeSeparator(char separator);
  bool Enter(IKLRComponent* found) { return found && SetContext(found); }
  IKLRComponent* FindName(std::string_view name) const;
  IKLRComponent* FindIndex(int32_t index) const;

  ComPtr<KLRScene> scene_;
  ComPtr<KLRRepository> repository_;
  ComPtr<IKLRComponent> current_;
  ResolverContext context_ = ResolverContext::Repository;
  ResolverKindMask kinds_ = ResolverKind::Any;
  bool indexMode_ = false;  ///< The last part was a keyword, which an index may follow.
  bool success_ = false;
};

using IKLRObjectResolver = KLR_ObjectResolver;

ComPtr<KLR_ObjectResolver> MakeObjectResolver(KLRScene* scene, KLRRepository* repository = nullptr);

/// One path, relative to `context` or else to the scene's repository; null when it names nothing.
ComPtr<IKLRComponent> ResolveObjectPath(KLRScene* scene, std::string_view path, IKLRComponent* context = nullptr);

// A property of the object at a path, named by the first four characters of `propertyName`.

/// See SetPropertyFromText.
bool SetObjectPropertyFromText(KLRScene* scene, std::string_view objectPath, std::string_view propertyName,
                               std::string_view text, std::string_view typeHint = {});

/// Nothing when there is no such object or property, or it has no text form.
std::optional<String> GetObjectPropertyAsText(KLRScene* scene, std::string_view objectPath,
                                              std::string_view propertyName);

}  // namespace dioramix
