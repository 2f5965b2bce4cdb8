/*
 * Reads the elements that concern the scene or the load as a whole rather than one object. Some
 * act on the scene at once, such as those that set properties, clear it or move its camera home.
 * Others leave something in the load state: the base URL, or the event and delay for when loading
 * is done. `Preload` hands the host a request together with an action that carries the message and
 * delay.
 */
#include "loader/readers/document_readers.h"

#include "interaction/actions/send_event_action.h"
#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"
#include "scene/object_resolver.h"

namespace dioramix {
namespace {

bool Preload(LoadState& load, std::string_view path, std::string_view message, float delay) {
  IHostServices* services = load.GetServices();
  const std::optional<String> url = load.ResolvePath(path);
  // Without host services or a resolved path nothing is requested, and the caller reports the
  // error.
  if (!services || !url) return false;
  return Succeeded(services->RequestUrl(*url, MakeObject<KLRSendEventAction>(services, message, delay).Get()));
}

using BaseRow = AttributeRow<IKLRComponent>;
// "Rect" needs all four numbers: "0 0 640" leaves the property as it was.
constexpr BaseRow kBaseComponentAttributes[] = {
    BaseRow::RectProperty<"cort"_cc>("Rect"),
    BaseRow::Property<int32_t, "coor"_cc>("CoordinateSystem"),
    BaseRow::Property<int32_t, "prcm"_cc>("PreserveCamera"),
    BaseRow::Property<int32_t, "frcd"_cc>("ForceSkyFrame"),
};

}  // namespace

void ReadSceneProperty(LoadState& load, const KLRXmlNode& element) {
  const std::string_view object = element.GetAttribute("Object");
  // The object is looked up as the element is read, so one that a later element defines is missed as well.
  if (LoadCheck* check = load.GetCheck(); check && !object.empty()) {
    check->ExpectFound(element, "Object", ResolveObjectPath(&load.GetScene(), object) != nullptr,
                       "the property is not set");
  }
  ReadPropertyElement(load, element, load.GetScene(), object);
}

void ReadBaseComponent(LoadState& load, const KLRXmlNode& element) {
  const ComPtr<IKLRComponent> base = load.FindObject<IKLRComponent>("KLRBaseComponent");
  // Without such an object the element is passed over, with no error line.
  if (base) ReadAttributes(element, *base, kBaseComponentAttributes);
}

void ReadContentInfo(LoadState& load, const KLRXmlNode& element) {
  const std::optional<int32_t> version = element.GetIntAttribute("Version");
  // Without a number the scene does not even get the property, so it can be told from a version of
  // 0.
  if (!version) return;
  load.GetScene().AddProperty("cver"_cc, property_type::kInt);
  load.GetScene().SetValue("cver"_cc, *version);
}

void ReadResPath(LoadState& load, const KLRXmlNode& element) {
  // A path that cannot be resolved keeps the present base.
  if (const std::optional<String> url = load.ResolvePath(element.GetAttribute("Path"))) load.SetBaseUrl(*url);
}

void ReadPreload(LoadState& load, const KLRXmlNode& element) {
  const float delay = element.GetFloatAttribute("Delay").value_or(0);
  if (!Preload(load, element.GetAttribute("Path"), element.GetAttribute("Message"), delay)) {
    load.ReportError(element, "Error in Preload tag!");
  }
}

void ReadDoneEvent(LoadState& load, const KLRXmlNode& element) {
  LoaderMemory& memory = load.GetMemory();
  const std::string_view name = element.GetAttribute("Data");
  // A missing name goes back to the default, even if an earlier element gave one, whereas a
  // missing "Delay" keeps the delay last set.
  memory.doneEvent = name.empty() ? LoaderMemory::kDefaultDoneEvent : name;
  memory.doneDelay = element.GetFloatAttribute("Delay").value_or(memory.doneDelay);
}

void ReadClearScene(LoadState& load, const KLRXmlNode& /*element*/) { load.ClearScene(); }

void ReadResetCamera(LoadState& load, const KLRXmlNode& element) {
  // The text must be exactly "1" for a reset; "01" or "true" still send the camera home, but
  // without it.
  load.GetScene().CameraHome(/*reset=*/element.GetAttribute("Value") == "1", /*animate=*/false);
}

void ReadRemoveObject(LoadState& load, const KLRXmlNode& element) {
  if (element.GetAttribute("Target").empty()) load.ReportError(element, "bad remove target");
}

}  // namespace dioramix
