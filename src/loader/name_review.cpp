/*
 * Queues what a load expects to exist and tests it all in one later pass. The Expect functions
 * look nothing up, so an object that a later element creates still counts. Review sends each entry
 * through Check, which answers with the text of a finding, or with nothing if the expectation
 * holds, and then lets go of the scene that paths are resolved in.
 */
#include "loader/name_review.h"

#include <unistd.h>

#include <utility>

#include "component/property_reference.h"
#include "scene/object_resolver.h"

namespace dioramix {

NameReview::NameReview(KLRScene& scene, std::string file) : scene_(&scene), file_(std::move(file)) {}

void NameReview::ExpectObject(FilePlace place, std::string written, std::string path, std::string consequence) {
  expected_.push_back({Kind::Object, place, std::move(written), std::move(path), 0, std::move(consequence)});
}

void NameReview::ExpectProperty(FilePlace place, std::string written, std::string path, FourCC id,
                                std::string consequence) {
  expected_.push_back({Kind::Property, place, std::move(written), std::move(path), id, std::move(consequence)});
}

// The entry holds the object itself, so it stays alive until the review and needs no lookup. The
// empty path tells Check to use the object's own name.
void NameReview::ExpectPropertyOf(FilePlace place, std::string written, ComPtr<IKLRComponent> object, FourCC id,
                                  std::string consequence) {
  expected_.push_back({Kind::Property, place, std::move(written), {}, id, std::move(consequence), std::move(object)});
}

void NameReview::ExpectFilled(FilePlace place, std::string written, ComPtr<KLRGeometry3d> geometry,
                              std::string consequence) {
  expected_.push_back({Kind::Filled, place, std::move(written), {}, 0, std::move(consequence), std::move(geometry)});
}

void NameReview::ExpectFile(FilePlace place, std::string written, std::string path, std::string consequence) {
  expected_.push_back({Kind::File, place, std::move(written), std::move(path), 0, std::move(consequence)});
}

std::optional<std::string> NameReview::Check(const Expected& expected) {
  if (expected.kind == Kind::File) {
    if (access(expected.path.c_str(), R_OK) == 0) return std::nullopt;
    return expected.written + ": no such file, or it cannot be read; " + expected.consequence;
  }
  if (expected.kind == Kind::Filled) {
    const auto* geometry = As<KLRGeometry3d>(expected.object.Get());
    // Faces are counted at the review, not when the entry was queued, so a geometry that is filled
    // in between passes.
    if (!geometry || geometry->GetFaceCount() > 0) return std::nullopt;
    return expected.written + ": names no geometry; " + expected.consequence;
  }
  const ComPtr<IKLRComponent> object =
      expected.object ? expected.object : ResolveObjectPath(scene_.Get(), expected.path);
  // Ends the check, so a property entry whose object is missing gives one finding, not a second
  // one about the property.
  if (!object) return expected.written + ": names nothing in the scene; " + expected.consequence;
  if (expected.kind == Kind::Property && !object->HasProperty(expected.property)) {
    String id;
    AppendFourCC(expected.property, id);
    const std::string owner = expected.path.empty() ? object->GetName().Str() : expected.path;
    return expected.written + ": " + owner + " has no property " + id.Str() + "; " + expected.consequence;
  }
  return std::nullopt;
}

void NameReview::Review(ILoadFindings& findings) {
  // The list is moved out before the loop: an entry added while the host takes a finding can't
  // disturb the iteration, and a second call doesn't repeat these.
  for (const Expected& expected : std::exchange(expected_, {})) {
    if (const std::optional<std::string> text = Check(expected)) {
      findings.AddFinding(file_, expected.place.line, expected.place.column, *text);
    }
  }
  scene_.Reset();
}

}  // namespace dioramix
