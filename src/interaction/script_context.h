#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "interaction/script_frame.h"

namespace dioramix {

class KLRInterpreter;
class KLRPropertyList;
class KLRScene;

/// The variable that holds the object which the current event is aimed at.
inline constexpr std::string_view kThatVariable = "KLRThat";
/// As an object, the current event. Its pseudo-property kPickProperty is its target.
inline constexpr std::string_view kEventObject = "KLREvent";
/// Before a cursor's name, and before the name of one of the host's values.
inline constexpr std::string_view kCursorPrefix = "KLRCursor::";
inline constexpr std::string_view kHostPrefix = "KLRHost::";
inline constexpr FourCC kPickProperty = "pick"_cc;

/// An interpreter's stack of call frames, through which actions read their parameters.
///
/// A text parameter is a reference if it can be. The first of these that fits counts, and a text that fits none is a
/// plain value:
///
///   name                a variable of the calling frame
///   KLREvent[::code]    the current event or its property; KLREvent::pick is its target
///   KLRCursor::name     the id of a cursor, copied
///   KLRHost::name       a value of the host's page, copied
///   path[::code]        an object (see KLR_ObjectResolver) or its property
///   name::code          a property of the object that a variable of the calling frame is, or holds the path of
class KLRScriptContext {
 public:
  explicit KLRScriptContext(KLRInterpreter& interpreter) : interpreter_(interpreter) {}

  /// The one that this is a part of. It is no longer the scene's once a running action has cleared that.
  KLRInterpreter& GetInterpreter() const { return interpreter_; }

  /// Opens a frame that binds the parameters, and kThatVariable unless the calling frame has that. False, opening
  /// none, if a parameter cannot be bound. Either argument may be null.
  bool PushFrame(const KLRPropertyList* parameters, KLRScene* scene);
  /// False if there is none.
  bool PopFrame();

  /// In the innermost frame only.
  std::optional<ScriptBinding> LookupVariable(std::string_view name) const;

  /// Nothing if the variable is missing or does not convert, as an empty text never does.
  template <class T>
  std::optional<T> GetVariableAs(std::string_view name) const {
    const std::optional<ScriptBinding> binding = LookupVariable(name);
    return binding ? binding->Read<T>() : std::nullopt;
  }

 private:
  bool ResolveReference(KLRScriptFrame& frame, std::string_view name, std::string_view text, KLRScene* scene) const;

  KLRInterpreter& interpreter_;
  std::vector<KLRScriptFrame> frames_;
};

/// A frame that lasts for a scope. It tests false if it could not be pushed.
class ScopedFrame {
 public:
  ScopedFrame(KLRScriptContext& context, const KLRPropertyList* parameters, KLRScene* scene)
      : context_(context), pushed_(context.PushFrame(parameters, scene)) {}
  ScopedFrame(const ScopedFrame&) = delete;
  ScopedFrame& operator=(const ScopedFrame&) = delete;
  ~ScopedFrame() {
    if (pushed_) context_.PopFrame();
  }

  explicit operator bool() const { return pushed_; }

 private:
  KLRScriptContext& context_;
  bool pushed_;
};

}  // namespace dioramix
