/*
 * Finds a component by a text path made of names, keywords and indexes. Resolve starts at the
 * component given to SetContext, or at the repository, and Walk cuts the path at ".", "*" and "[".
 * Each lookup searches the place that the one before it reached, so context_, kinds_ and
 * indexMode_ carry state from step to step. The free functions at the end use one resolver for one
 * path, and two of them go on to write or read a property of what it finds.
 */
#include "scene/object_resolver.h"

#include <algorithm>
#include <iterator>

#include "component/property_caster.h"
#include "component/repository.h"
#include "foundation/text_scan.h"
#include "scene/object_search.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/scene.h"
#include "scene/time_interfaces.h"

namespace dioramix {
namespace {

using Context = ResolverContext;
using Kind = ResolverKind;

/// A word that narrows what the next part of the path may be.
struct Keyword {
  std::string_view word;
  Flags<Context> allowedIn;
  Kind kind;
  bool indexed;  ///< An index may follow. Otherwise the word is also looked up as a name.
};

constexpr Flags<Context> kTopLevel{Context::Repository, Context::Scene};

constexpr Keyword kKeywords[] = {
    {"KLRRepository", Context::Repository, Kind::Any, false},
    {"KLRScene", Context::Repository, Kind::Scene, false},
    {"KLRPanorama", Context::Repository, Kind::Scene, true},
    {"KLRInstance", kTopLevel | Context::Instance, Kind::Instance, true},
    {"KLRMaterial", kTopLevel | Context::Instance, Kind::Material, true},
    {"KLRGeometry", kTopLevel | Context::Instance, Kind::Geometry, true},
    {"KLRTexture", kTopLevel | Context::Instance | Context::Material, Kind::Texture, true},
    {"KLRTimeElem", kTopLevel | Context::Time, Kind::TimeElement, true},
    {"KLRAnimator", kTopLevel | Context::Time, Kind::TimeElement, true},
    {"KLRInteractor", kTopLevel, Kind::Interactor, true},
    {"LayerData", kTopLevel | Context::Instance, Kind::Layer, true},
};

const Keyword* FindKeyword(std::string_view part) {
  const auto* found = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                   [part](const Keyword& keyword) { return keyword.word == part; });
  return found == std::end(kKeywords) ? nullptr : found;
}

// The first code that the component answers decides. Null, and a component that answers none of
// them, count as the repository.
Context ContextOf(IKLRComponent* component) {
  constexpr std::pair<FourCC, Context> kContexts[] = {
      {"scne"_cc, Context::Scene}, {"inst"_cc, Context::Instance}, {"mat_"_cc, Context::Material},
      {"time"_cc, Context::Time},  {"inim"_cc, Context::Other},
  };
  for (const auto& [code, context] : kContexts) {
    if (component && component->GetInterfaceById(code)) return context;
  }
  return Context::Repository;
}

/// Only for a component that ContextOf found to be a T.
template <class T>
T& ContextAs(IKLRComponent& component) {
  return *static_cast<T*>(component.GetInterfaceById(T::kTypeCode));
}

// The first kind that matches wins. Kinds without a table here, such as Interactor and Layer,
// answer null.
IKLRComponent* EntryOf(const KLRRepository& repository, ResolverKindMask kinds, int32_t id) {
  if (kinds.Has(Kind::Instance)) return repository.GetInstance(id);
  if (kinds.Has(Kind::Material)) return repository.GetMaterial(id);
  if (kinds.Has(Kind::Geometry)) return repository.GetGeometry(id);
  if (kinds.Has(Kind::Texture)) return repository.GetTexture(id);
  return kinds.Has(Kind::TimeElement) ? repository.GetTime(id) : nullptr;
}

// An instance has a single geometry, so "KLRGeometry[0]" finds it and any other index finds
// nothing.
IKLRComponent* SlotOf(const KLRInstance3d& instance, ResolverKindMask kinds, int32_t index) {
  if (kinds.Has(Kind::Instance)) return instance.GetChild(index);
  if (kinds.Has(Kind::Material)) return instance.GetMaterial(index);
  return kinds.Has(Kind::Geometry) && index == 0 ? instance.GetGeometry() : nullptr;
}

IKLRComponent* TextureOf(const KLRMaterial& material, int32_t index) {
  return index == 0 ? material.GetDiffuseTexture() : index == 1 ? material.GetLightTexture() : nullptr;
}

bool StartsWithStep(std::string_view path) { return path.starts_with('.') || path.starts_with('*'); }

}  // namespace

KLR_ObjectResolver::KLR_ObjectResolver(KLRScene* scene, KLRRepository* repository) { Init(scene, repository); }
KLR_ObjectResolver::~KLR_ObjectResolver() = default;

void KLR_ObjectResolver::Init(KLRScene* scene, KLRRepository* repository) {
  scene_ = scene;
  // A repository that is passed in takes precedence over the scene's own. With neither, it stays
  // null and lookups at the top level find nothing.
  repository_ = repository || !scene ? repository : scene->GetRepository();
  context_ = Context::Other;
  success_ = false;
}

bool KLR_ObjectResolver::SetContext(IKLRComponent* component) {
  current_ = component;
  context_ = ContextOf(component);
  return component != nullptr;
}

bool KLR_ObjectResolver::Resolve(std::string_view path) {
  kinds_ = Kind::Any;
  indexMode_ = false;
  // Replaces the Other that Init leaves, in which no lookup finds anything.
  if (!current_) context_ = Context::Repository;
  return success_ = Walk(path);
}

bool KLR_ObjectResolver::Walk(std::string_view path) {
  // A leading "*" goes to the scene without making the search deep. Stored scenes rely on it.
  if (path.starts_with('*')) {
    context_ = Context::Scene;
    kinds_ = Kind::Scene;
  }
  // Must come before the loop, which refuses an empty part. For the same reason "a..b" fails.
  if (StartsWithStep(path)) path.remove_prefix(1);

  while (!path.empty()) {
    const size_t end = path.find_first_of(".*[");
    // The last part is not checked against the keywords: a path that is just "KLRInstance" looks
    // for an object of that name.
    if (end == std::string_view::npos) return Enter(FindName(path));
    if (end == 0 || !TakePart(path.substr(0, end))) return false;
    path.remove_prefix(end);

    if (path.front() == '[') {
      if (!TakeIndex(path)) return false;
      // After an index the path must end or go on with a separator, so "KLRInstance[2]x" fails
      // although the index was found.
      if (!StartsWithStep(path)) return path.empty();
    }
    TakeSeparator(path.front());
    path.remove_prefix(1);
  }
  // Reached by an empty path and by one that ends in a separator, such as "a.".
  return false;
}

bool KLR_ObjectResolver::TakePart(std::string_view part) {
  indexMode_ = false;
  if (const Keyword* keyword = FindKeyword(part)) {
    // A keyword in the wrong place fails the path; it is not tried as a name instead.
    if (!keyword->allowedIn.Has(context_)) return false;
    // Only Deep survives from the separator before. In "a*KLRMaterial.b", with an instance "a",
    // the "*" sets Deep and the keyword adds Material, so "b" is sought as a material with a deep
    // search.
    kinds_ = (kinds_ & Kind::Deep) | keyword->kind;
    indexMode_ = keyword->indexed;
    // Moves to the scene without a lookup, so what follows is sought there.
    if (part == "KLRPanorama") context_ = Context::Scene;
  }
  // The lookup waits for what follows: an index in brackets, or a name after a separator.
  if (indexMode_) return true;

  const bool found = Enter(FindName(part));
  // A kind narrows one lookup only; the next part starts unrestricted.
  kinds_ = Kind::Any;
  return found;
}

bool KLR_ObjectResolver::TakeIndex(std::string_view& path) {
  const size_t close = path.find(']');
  int32_t index = 0;
  // For "[12].b" the bracket closes at 3, so two characters from 1 on give "12", and ".b" is left.
  // Without an indexed keyword before it, as in "name[0]", the index is refused.
  if (!indexMode_ || close == std::string_view::npos || !ParseInt(path.substr(1, close - 1), index)) return false;
  path.remove_prefix(close + 1);
  return index >= 0 && Enter(FindIndex(index));
}

// After a plain name the separator only chooses between a direct and a deep search. After an
// indexed keyword "." keeps the keyword's kind for the next name, while "*" replaces it.
void KLR_ObjectResolver::TakeSeparator(char separator) {
  if (!indexMode_) {
    kinds_.Set(Kind::Deep, separator == '*');
  } else if (separator == '*') {
    kinds_ = {Kind::Scene, Kind::Targets};
  }
}

// The instance, material and time contexts need current_, which ContextOf ensures by giving them
// only for a component that is not null. The scene context must not use it, since a leading "*"
// and "KLRPanorama" enter that context without setting current_.
IKLRComponent* KLR_ObjectResolver::FindName(std::string_view name) const {
  const NameSearch search = {name, kinds_};
  switch (context_) {
    case Context::Repository: return repository_ ? search.InRepository(*repository_, scene_.Get()) : nullptr;
    case Context::Scene: return scene_ ? search.InScene(*scene_) : nullptr;
    case Context::Instance: return search.InInstances(ContextAs<KLRInstance3d>(*current_));
    case Context::Material: return search.InMaterial(ContextAs<KLRMaterial>(*current_));
    case Context::Time: return search.InTimeElements(ContextAs<IKLRTimeBase>(*current_));
    case Context::Other: break;
  }
  return nullptr;
}

// The keywords' contexts leave only textures to be asked of a material, and only time elements of a time element.
IKLRComponent* KLR_ObjectResolver::FindIndex(int32_t index) const {
  switch (context_) {
    case Context::Repository: return repository_ ? EntryOf(*repository_, kinds_, index) : nullptr;
    // Directly below the scene only instances can be reached by index.
    case Context::Scene: return scene_ && kinds_.Has(Kind::Instance) ? scene_->GetTopInstance(index) : nullptr;
    case Context::Instance: return SlotOf(ContextAs<KLRInstance3d>(*current_), kinds_, index);
    case Context::Material: return TextureOf(ContextAs<KLRMaterial>(*current_), index);
    case Context::Time: return ContextAs<IKLRTimeBase>(*current_).GetChildTime(index);
    case Context::Other: break;
  }
  return nullptr;
}

ComPtr<KLR_ObjectResolver> MakeObjectResolver(KLRScene* scene, KLRRepository* repository) {
  return MakeObject<KLR_ObjectResolver>(scene, repository);
}

ComPtr<IKLRComponent> ResolveObjectPath(KLRScene* scene, std::string_view path, IKLRComponent* context) {
  KLR_ObjectResolver resolver(scene);
  // A null context makes the path start at the scene's repository.
  resolver.SetContext(context);
  resolver.Resolve(path);
  return resolver.GetResult();
}

bool SetObjectPropertyFromText(KLRScene* scene, std::string_view objectPath, std::string_view propertyName,
                               std::string_view text, std::string_view typeHint) {
  const FourCC id = TextToFourCC(propertyName);
  // An id of 0 ends the call before the path is resolved. The temporary pointer holds the object
  // until the property has been set.
  return id != 0 && SetPropertyFromText(ResolveObjectPath(scene, objectPath).Get(), id, text, typeHint);
}

std::optional<String> GetObjectPropertyAsText(KLRScene* scene, std::string_view objectPath,
                                              std::string_view propertyName) {
  return GetPropertyAs<String>(ResolveObjectPath(scene, objectPath).Get(), TextToFourCC(propertyName));
}

}  // namespace dioramix
