#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component/host_interfaces.h"
#include "foundation/four_cc.h"
#include "loader/file_place.h"
#include "scene/objects/geometry3d.h"
#include "scene/scene.h"

namespace dioramix {

/// The names that one description uses and the files that it names, each with where it stands, for a check to look
/// up once every load that the scene makes at start has settled: a name may be defined by a later element, or by a
/// description that this one loads.
class NameReview : public Implements<NameReview, ILoadReview> {
 public:
  NameReview(KLRScene& scene, std::string file);

  /// `written` is what the finding quotes, and `consequence` what the scene does for want of the object. A path is
  /// looked up by the scene's resolver, from its repository.
  void ExpectObject(FilePlace place, std::string written, std::string path, std::string consequence);
  /// The same, and the object must have the property `id`.
  void ExpectProperty(FilePlace place, std::string written, std::string path, FourCC id, std::string consequence);
  /// The object is there already, and must have the property `id` by then.
  void ExpectPropertyOf(FilePlace place, std::string written, ComPtr<IKLRComponent> object, FourCC id,
                        std::string consequence);
  /// A geometry that was made empty for a name that named none, which something must have filled by then.
  void ExpectFilled(FilePlace place, std::string written, ComPtr<KLRGeometry3d> geometry, std::string consequence);
  /// A local file, by its name, that must be there and readable.
  void ExpectFile(FilePlace place, std::string written, std::string path, std::string consequence);

  bool IsEmpty() const { return expected_.empty(); }

  // ILoadReview
  void Review(ILoadFindings& findings) override;

 private:
  enum class Kind { Object, Property, File, Filled };

  struct Expected {
    Kind kind;
    FilePlace place;
    std::string written;
    std::string path;
    FourCC property = 0;
    std::string consequence;
    ComPtr<IKLRComponent> object;  ///< Held, in place of a path.
  };

  /// The finding's text, if there is one.
  std::optional<std::string> Check(const Expected& expected);

  ComPtr<KLRScene> scene_;
  std::string file_;
  std::vector<Expected> expected_;
};

}  // namespace dioramix
