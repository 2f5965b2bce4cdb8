// The smallest useful host: it draws a scene into its own memory and prints that as text. docs/hosting.md explains it.

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "component/component_object.h"
#include "host/component_interfaces.h"
#include "host/exports.h"
#include "imaging/device_context.h"
#include "outside/rasterizer/rasterizer.h"
#include "platform/clock.h"

using namespace dioramix;

namespace {

/// Manager, services, site and registrar in one object. It has no network, no page and no input.
class Host : public Implements<Host, IClassRegistrar, IComponentMgr, IHostServices, IHostSite> {
 public:
  /// Whether the library has asked for a paint since the last call.
  bool TakePaintRequest() { return std::exchange(needsPaint_, false); }

  // The library tells its classes, and later asks for objects of them.
  ResultCode RegisterClass(const Guid& classId, std::string_view classPath) override {
    classes_.emplace(classPath, classId);
    return kOk;
  }
  ResultCode UnregisterClass(const Guid&) override { return kOk; }

  ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) override {
    const auto found = classes_.find(classPath);
    return found == classes_.end() ? kNotFound : CreateInstanceById(found->second, iid, out);
  }
  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override {
    const ComPtr<IUnknown> object = RunCreator(KLRGetCreatorFunction(&classId));
    if (const auto client = Query<IKLRServiceClient>(object)) client->SetServices(this);
    return object ? object->QueryInterface(iid, out) : kNotFound;
  }

  // The one outside component that no host can do without.
  ResultCode CreateComponentByName(std::string_view name, uint32_t, ComPtr<IUnknown>& out) override {
    out = name == "IRasterizer3d" || name == "IRasterizerMMX3d" ? RunCreator(CreateRasterizer3d) : nullptr;
    return out ? kOk : kNotFound;
  }

  uint32_t GetVersion() override { return IDioramix::kMinimumHostVersion; }
  IHostSite* GetSite() override { return this; }
  void InvalidateRect(const Rect*, bool) override { needsPaint_ = true; }
  void RequestRedraw(const Rect*) override { needsPaint_ = true; }

  // All the rest may be refused or left empty.
  ResultCode RequestComponent(std::string_view, IComponentRequestSink*) override { return kNotFound; }
  ResultCode RequestClass(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode RequestClassById(const Guid&, IHostCallback*) override { return kNotFound; }
  ResultCode RequestModule(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode GetModule(std::string_view, ComPtr<IHostModule>&) override { return kNotFound; }
  ResultCode RequestUrl(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode RunScript(std::string_view) override { return kNotFound; }
  IComponentRequestSink* GetRequestSink() override { return nullptr; }
  WindowHandle GetWindow() override { return WindowHandle::None; }
  String GetDocumentLocation() override { return {}; }
  String GetBaseLocation() override { return {}; }
  String GetSourceUrl() override { return {}; }
  String GetEnvironmentText(int32_t, int32_t) override { return {}; }
  FilePath GetModulePath() override { return {}; }
  void Tick() override {}

 private:
  std::map<std::string, Guid, std::less<>> classes_;
  bool needsPaint_ = true;
};

constexpr int32_t kSide = 64;

constexpr std::string_view kScene = R"(<KLRScene Version="308">
  <KLRSceneParms BackColor="0 0 0" DoShadow="0"/>
  <KLRCamera OrbitDist="3"/>
  <KLRInstance Name="ball"><KLRGeometry Type="KLRSphere"/></KLRInstance>
</KLRScene>)";

std::vector<uint32_t> Render(Host& host) {
  std::vector<uint32_t> pixels(kSide * kSide);
  SurfaceDesc surface;
  surface.Init(pixels.data(), kSide * sizeof(uint32_t), kSide, kSide, 32);
  const Rect view = surface.GetBounds();

  const ComPtr<IHostedComponent> component = host.Create<IHostedComponent>(class_id::kDioramix);
  const ComPtr<IDrawTarget> target = Query<IDrawTarget>(component);
  Query<IHostConnect>(component)->SetHost(&host);
  target->SetRect(view);
  target->SetOption(DrawOption::Offscreen, false);  // There is no page to draw over.

  std::array<char, ICommandTarget::kResultSize> result{};
  Query<ICommandTarget>(component)->ExecuteCommand(kScene, result);

  for (int frame = 0; frame < 20; ++frame) {
    if (host.TakePaintRequest()) target->Draw(DeviceContext(surface), view, &view, {});
    component->IdleTick();
  }

  Query<IHostConnect>(component)->SetHost(nullptr);
  return pixels;
}

}  // namespace

int main() {
  // A clock that moves only when told to, so that refinement runs to its end however busy the machine is, and every
  // run prints the same picture.
  UseVirtualClock();
  const ComPtr<Host> host = MakeObject<Host>();
  KLRRegisterComponent(host.Get());
  const std::vector<uint32_t> pixels = Render(*host);
  KLRUnregisterComponent(host.Get());

  // A row ends at its last mark, as it shows on a page.
  constexpr std::string_view kRamp = " .:-=+*#%@";
  for (int32_t y = 0; y < kSide; y += 2) {
    std::string row;
    for (int32_t x = 0; x < kSide; ++x) row += kRamp[(pixels[y * kSide + x] & 0xFF) * kRamp.size() / 256];
    row.erase(row.find_last_not_of(' ') + 1);
    std::puts(row.c_str());
  }
  return KLRCanUnloadNow() ? 0 : 1;
}
