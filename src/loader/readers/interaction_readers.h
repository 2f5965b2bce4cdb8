#pragma once

#include <string_view>

#include "loader/load_state.h"

namespace dioramix {

/// Reads a "KLRAction" element and registers the action with the scene's interpreter: under its "Name", else its
/// "Type", else "Script" for a list of commands. The element may be gone afterwards.
bool ReadAction(LoadState& load, KLRXmlNode& element);

/// Reads a "KLRInteractor" element into a new state machine, or into the one that has its name.
bool ReadInteractor(LoadState& load, KLRXmlNode& element);

/// Adds the shape of a "KLRCursor" element to the host's cursors.
bool ReadCursor(LoadState& load, KLRXmlNode& element);

/// Collects the handlers of one instance's or interactor's element, and makes a state machine of them.
class KLRLoadInstanceContext {
 public:
  /// `object` is the instance whose element is being read; null for an interactor's.
  KLRLoadInstanceContext(LoadState& load, IKLRComponent* object);
  ~KLRLoadInstanceContext();

  /// Reads one handler, such as an "OnClick" element. A failure adds an error line and leaves the others.
  bool ReadHandlerAction(KLRXmlNode& element);

  /// Inserts the state machine at the load's place in the interactor tree. An empty name stands for "Event Handler".
  /// True, making nothing, if no handler was read.
  bool CreateEventHandler(const KLRInteractorSettings& settings, std::string_view name);

 private:
  LoadState& load_;
  ComPtr<IKLRComponent> object_;
};

}  // namespace dioramix
