#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dioramix {

class KLRXmlNode;
struct KLRXmlAttribute;

/// Hears how the readers take a parsed document, while a check of it asks: which elements and attributes they take,
/// and the values that they cannot read as written. At most one listens at a time, and without one nothing is told,
/// so that a load that is not checked costs what it did.
class XmlReadWatch {
 public:
  /// Null unless a check listens.
  static XmlReadWatch* Active() { return active_; }

  /// A reader looked up `attribute` of `element` and found it.
  virtual void OnTaken(const KLRXmlNode& element, KLRXmlAttribute attribute) = 0;
  /// A reader took `element` for what it is.
  virtual void OnRead(const KLRXmlNode& element) = 0;
  /// A number was read from `text`, as far as `rest`, which is not empty: its end is neither the text's nor a
  /// blank. `readAs` is what the reader made of it, as the reader writes it.
  virtual void OnNumberCut(std::string_view text, std::string_view rest, std::string_view readAs) = 0;
  /// `text` holds `found` numbers where its reader takes `wanted`.
  virtual void OnNumberCount(std::string_view text, size_t found, size_t wanted) = 0;
  /// `word` is none of `known`, which are compared exactly. `fallback` says what the reader does instead.
  virtual void OnUnknownWord(std::string_view word, std::span<const std::string_view> known,
                             std::string_view fallback) = 0;

 protected:
  XmlReadWatch() = default;
  ~XmlReadWatch() = default;

  /// The listener that was active before; call from the listener's own constructor and destructor.
  static XmlReadWatch* Listen(XmlReadWatch* watch) {
    XmlReadWatch* previous = active_;
    active_ = watch;
    return previous;
  }

 private:
  static inline XmlReadWatch* active_ = nullptr;
};

}  // namespace dioramix
