/*
 * Opens and closes the call frames of commands and works out what their text parameters refer to.
 * PushFrame fills a frame that is not yet on the stack, trying each text as a reference through
 * ResolveReference and storing it as a plain value if that fails. Bindings refer to live objects
 * and properties, while cursor ids and host values are copied into the frame.
 */
#include "interaction/script_context.h"

#include <utility>

#include "component/property_list.h"
#include "component/property_reference.h"
#include "interaction/host_page.h"
#include "scene/object_resolver.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

bool BindEvent(KLRScriptFrame& frame, std::string_view name, FourCC property, KLRScene& scene) {
  IKLREvent* event = scene.GetCurrentEvent();
  if (!event) return false;
  return frame.BindVariable(
      name, property == kPickProperty ? ScriptBinding{event->GetTarget()} : ScriptBinding{event, property});
}

bool DefineCursor(KLRScriptFrame& frame, std::string_view name, std::string_view cursor, KLRScene& scene) {
  IKLRCursors* cursors = scene.GetCursors();
  return cursors && frame.DefineValue(name, property_type::kInt, BytesOf(cursors->FindCursor(cursor)));
}

// An empty value answers false, and the parameter then keeps its own text, prefix included.
bool DefineHostValue(KLRScriptFrame& frame, std::string_view name, std::string_view key, KLRScene& scene) {
  const String value = GetHostValue(key, scene.GetServices());
  return !value.IsEmpty() && frame.DefineValue(name, property_type::kText, BytesOfText(value));
}

/// The object that a variable is, or whose path it holds; may be null.
ComPtr<IKLRComponent> ObjectOf(const ScriptBinding& variable, KLRScene& scene) {
  const bool holdsPath = variable.component->GetPropertyType(variable.property) == property_type::kText;
  // A variable bound to a property that is not text stands for the object which has that property.
  if (!holdsPath) return variable.component;
  const std::optional<String> path = variable.Read<String>();
  return path ? ResolveObjectPath(&scene, *path) : nullptr;
}

}  // namespace

bool KLRScriptContext::PushFrame(const KLRPropertyList* parameters, KLRScene* scene) {
  // The frame joins the stack last, so that references are looked up in the caller's.
  KLRScriptFrame frame;
  const IKLREvent* event = scene ? scene->GetCurrentEvent() : nullptr;
  // Bound before the parameters, so a parameter of the same name then clashes and the push fails.
  // If the caller has the variable, it is left unbound here, and a parameter of that name can pass
  // the caller's on.
  if (event && event->GetTarget() && !LookupVariable(kThatVariable)) {
    frame.BindVariable(kThatVariable, {event->GetTarget()});
  }

  for (const NamedValue& parameter : parameters ? parameters->GetValues() : std::span<const NamedValue>()) {
    const bool isReference = parameter.type == property_type::kText &&
                             ResolveReference(frame, parameter.name, ReadText(parameter.data), scene);
    // Also false when the name is already bound, so a parameter given twice fails the push. The
    // stack is untouched, since the frame is still local.
    if (!isReference && !frame.DefineValue(parameter.name, parameter.type, parameter.data)) return false;
  }
  frames_.push_back(std::move(frame));
  return true;
}

bool KLRScriptContext::PopFrame() {
  if (frames_.empty()) return false;
  // Moved out first, so that the objects it holds are let go after the stack has shrunk; code that
  // their release sets off does not meet a half-removed frame.
  const KLRScriptFrame left = std::move(frames_.back());
  frames_.pop_back();
  return true;
}

std::optional<ScriptBinding> KLRScriptContext::LookupVariable(std::string_view name) const {
  const ScriptBinding* binding = frames_.empty() ? nullptr : frames_.back().Find(name);
  return binding ? std::optional(*binding) : std::nullopt;
}

bool KLRScriptContext::ResolveReference(KLRScriptFrame& frame, std::string_view name, std::string_view text,
                                        KLRScene* scene) const {
  if (const std::optional<ScriptBinding> variable = LookupVariable(text)) return frame.BindVariable(name, *variable);

  const std::optional<ObjectPropertyRef> reference = ParseObjectPropertyRef(text);
  // Without a scene, nothing but the caller's variables can be referred to.
  if (!reference || !scene) return false;
  if (reference->object == kEventObject) return BindEvent(frame, name, reference->property, *scene);
  if (text.starts_with(kCursorPrefix)) return DefineCursor(frame, name, text.substr(kCursorPrefix.size()), *scene);
  if (text.starts_with(kHostPrefix)) return DefineHostValue(frame, name, text.substr(kHostPrefix.size()), *scene);

  ComPtr<IKLRComponent> object = ResolveObjectPath(scene, reference->object);
  if (!object) {
    // For "target::name" with no object at "target", the caller's variable target supplies the
    // object, and the new variable is bound to that object's name. An object in the scene wins
    // over a variable.
    if (const std::optional<ScriptBinding> variable = LookupVariable(reference->object)) {
      object = ObjectOf(*variable, *scene);
    }
  }
  return object && frame.BindVariable(name, {object, reference->property});
}

}  // namespace dioramix
