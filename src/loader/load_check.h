#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "component/host_interfaces.h"
#include "loader/name_review.h"
#include "loader/xml/xml_document.h"
#include "loader/xml/xml_read_watch.h"

namespace dioramix {

struct LoadEnvironment;

/// What a check of a scene learns while one description loads, and tells the host's ILoadFindings: each thing that
/// the description says and the load does not take as written, at its line and column.
///
/// The parser tells it where each element and attribute stands, the readers which of them they take and which values
/// they cannot read as written (see XmlReadWatch), and the walk hands it each element before the element is deleted.
/// Names and files wait in a NameReview until every load that the scene makes at start has settled. While it lives it
/// is the one XmlReadWatch.
class LoadCheck final : public XmlParseObserver, public XmlReadWatch {
 public:
  /// Null unless the host behind `services` checks what it loads. `file` names the description in the findings.
  static std::unique_ptr<LoadCheck> ForHost(IHostServices* services, std::string file);

  LoadCheck(ComPtr<ILoadFindings> findings, std::string file);
  /// Hands the names to the host, to be reviewed once the loads have settled.
  ~LoadCheck();
  LoadCheck(const LoadCheck&) = delete;
  LoadCheck& operator=(const LoadCheck&) = delete;

  const std::string& GetFile() const { return file_; }

  /// Where the element's start tag, or one of its attributes, begins; the element's line alone for one that the parser
  /// did not make, and for an attribute that the tag does not hold.
  FilePlace PlaceOf(const KLRXmlNode& element) const;
  FilePlace PlaceOf(const KLRXmlNode& element, std::string_view attribute) const;

  /// Tells of an attribute that names an object, which its reader looked up at once and did not find, unless it is
  /// empty. `consequence` says what the reader did without it.
  void ExpectFound(const KLRXmlNode& element, std::string_view attribute, bool found, std::string_view consequence);

  /// `NAME="VALUE"`, as a finding quotes an attribute.
  static std::string Quote(const KLRXmlNode& element, std::string_view attribute);

  void Report(FilePlace place, std::string_view text);
  /// At the attribute, quoting it: `NAME="VALUE": text`.
  void Report(const KLRXmlNode& element, std::string_view attribute, std::string_view text);
  /// An error line of the loader, which is a finding at its element. One for a list of numbers that was told of
  /// already is not told again.
  void ReportError(FilePlace place, std::string_view message);

  /// Tells of each element in `element`, itself included, that no reader took where it stands, and of each attribute
  /// of the others that no reader took. Call it before the walk deletes the element; it is then forgotten.
  void Review(const KLRXmlNode& element, const LoadEnvironment& environment);
  /// The element and all in it are kept to be read later, if ever, and are no finding now.
  void Forget(const KLRXmlNode& element);

  /// The names and files that must be there once the loads have settled, in `scene`.
  NameReview& GetNames(KLRScene& scene);

  /// A relative path that a reader resolved to `url`: if it is a local file, it must be there once the loads have
  /// settled. Found by the attribute that the path came from.
  void ExpectFile(KLRScene& scene, std::string_view path, std::string_view url);

  // XmlParseObserver
  void OnElement(const KLRXmlNode& element, uint32_t line, uint32_t column, std::string_view tag) override;
  void OnSyntaxError(std::string_view message, uint32_t line, uint32_t column) override;

  // XmlReadWatch
  void OnTaken(const KLRXmlNode& element, KLRXmlAttribute attribute) override;
  void OnRead(const KLRXmlNode& element) override;
  void OnNumberCut(std::string_view text, std::string_view rest, std::string_view readAs) override;
  void OnNumberCount(std::string_view text, size_t found, size_t wanted) override;
  void OnUnknownWord(std::string_view word, std::span<const std::string_view> known,
                     std::string_view fallback) override;

 private:
  /// One for an element, then one for each of its attributes in the tag's order.
  struct Mark {
    FilePlace place;
    bool taken = false;       ///< Of an element: that a reader took it.
    uint32_t attributes = 0;  ///< Of an element: how many marks follow, which the parser gave it.
  };

  /// An attribute value that a reader took lately: the values that the watch hears of are parts of these.
  struct TakenValue {
    std::string_view value;
    const KLRXmlNode* element = nullptr;
    uint32_t attribute = 0;
  };
  static constexpr size_t kRecentValues = 8;

  /// The first mark of a known element; null for one that the parser did not make.
  Mark* MarksOf(const KLRXmlNode& element);
  const Mark* MarksOf(const KLRXmlNode& element) const;
  /// The taken value that `text` lies in; null if none.
  const TakenValue* FindValue(std::string_view text) const;
  /// "NAME="VALUE"" of that taken value, and where it stands.
  std::string Written(const TakenValue& taken) const;
  FilePlace PlaceOf(const TakenValue& taken) const;

  /// Forgets the element's marks, and its values among the taken ones.
  void Drop(const KLRXmlNode& element);
  void ReviewElement(const KLRXmlNode& element, std::string_view parent, const LoadEnvironment& environment);
  void ReviewChildren(const KLRXmlNode& element, std::string_view parent, const LoadEnvironment& environment);

  ComPtr<ILoadFindings> findings_;
  std::string file_;
  ComPtr<NameReview> names_;
  XmlReadWatch* outerWatch_;
  std::unordered_map<const KLRXmlNode*, uint32_t> first_;
  std::vector<Mark> marks_;
  std::array<TakenValue, kRecentValues> recent_{};
  size_t nextRecent_ = 0;
  /// Lines that gave an error line: an element there is not told of again as unread.
  std::unordered_set<uint32_t> errorLines_;
  /// Lines whose list of numbers was told of: one that is too short may give an error line as well.
  std::unordered_set<uint32_t> countedLines_;
};

}  // namespace dioramix
