#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace dioramix {

/// The scene descriptions that the component has queued and that have not arrived yet, so that a run waits for them
/// however many there are, and can tell which are left when it must end.
///
/// The component asks for one description at a time, in the order queued. A description that a scene's action loads
/// is asked for without being queued here; it arrives in its turn all the same, and each arrival settles the oldest.
class ExpectedScenes {
 public:
  void Expect(std::string name) { names_.push_back(std::move(name)); }
  /// The component has asked for the next description.
  void NoteAsked() { asked_ = true; }
  /// The description that was asked for has arrived, or has been refused.
  void NoteArrived() {
    if (asked_ && !names_.empty()) names_.pop_front();
    asked_ = false;
  }
  /// The component has dropped its queue, with its scene.
  void Clear() {
    names_.clear();
    asked_ = false;
  }

  /// Those queued and not yet arrived, the one asked for among them.
  size_t Count() const { return names_.size(); }
  /// Those queued and not yet asked for, in order.
  std::vector<std::string> GetNotAskedFor() const {
    const size_t asked = asked_ && !names_.empty() ? 1 : 0;
    return {names_.begin() + asked, names_.end()};
  }

 private:
  std::deque<std::string> names_;
  bool asked_ = false;  ///< The first of names_ has been asked for.
};

}  // namespace dioramix
