// What the library learns from a real host: its versions, its scene and its manager.

#include "component/host_services.h"

#include <gtest/gtest.h>

#include "component/component_versions.h"
#include "foundation/product_version.h"
#include "scene/scene.h"
#include "support/test_host.h"

// The text becomes one byte per part, which is why the list reports this program as 0x04030201.
DIORAMIX_PRODUCT_VERSION("4.3.2.1");

namespace dioramix {
namespace {

class HostServicesTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the host is closed while this reference
  // still keeps it alive.
  ~HostServicesTest() override { host->Close(); }

  ComPtr<SceneHost> host = testing::MakeTestHost();
};

TEST_F(HostServicesTest, ListsTheProgramTheManagerAndWhatIsInstalled) {
  VersionList list;
  EXPECT_FALSE(CollectComponentVersions(nullptr, list));
  ASSERT_TRUE(CollectComponentVersions(host.Get(), list));
  // Two entries, the program and the manager, come before those that the host counts.
  ASSERT_EQ(list.size(), 2u + host->GetCount());
  EXPECT_EQ(list[0].name, "LIBRARY_TEST");
  EXPECT_EQ(list[0].version, 0x04030201u);
  EXPECT_EQ(list[1].name, "ICOMPONENTMGR");

  // A second entry of the same name, with version 1, shows that the search ignores case and stops
  // at the first match.
  list.push_back({"LIBRARY_TEST", 1});
  EXPECT_EQ(FindComponentVersion("Library_Test", list), 0x04030201u);
  EXPECT_EQ(GetComponentVersion(host.Get(), "irasterizer3D"), SceneHost::kVersion);
  // A mere prefix of a name is no match, and 0 stands for a component that was not found.
  EXPECT_EQ(GetComponentVersion(host.Get(), "IRaster"), 0u);
}

TEST(ComponentVersions, PrintAsFourDecimalBytes) {
  String text = "v";
  // Version 0 is refused and leaves the text alone. The next call appends to it: FF, 0A, 00 and 01
  // follow the "v" as 255.10.0.1.
  EXPECT_FALSE(FormatVersion(0, text));
  EXPECT_TRUE(FormatVersion(0xFF0A0001, text));
  EXPECT_EQ(text, "v255.10.0.1");
  EXPECT_EQ(ParseHexByte('7', 'f'), 127);
  EXPECT_EQ(ParseHexByte('F', 'A'), 250);
}

TEST_F(HostServicesTest, FindsTheSceneByNameAndThenById) {
  const auto find = [&](const Guid& id, std::string_view name) {
    return GetSceneService<KLRScene>(host.Get(), id, name);
  };
  const ComPtr<KLRScene> named = MakeObject<KLRScene>();
  const ComPtr<KLRScene> numbered = MakeObject<KLRScene>();
  EXPECT_FALSE(GetSceneService<KLRScene>(host.Get()));

  // The name asked for is not registered yet, so the search falls back to the id.
  host->RegisterService("Services/Other", KLRScene::kServiceId, numbered.Get());
  EXPECT_EQ(find(KLRScene::kServiceId, kSceneServiceName), numbered);

  // This scene has the right name under another id. It still wins over the one whose id matches,
  // and an empty name leaves the id to decide.
  host->RegisterService(kSceneServiceName, class_id::kScene, named.Get());
  EXPECT_EQ(find(KLRScene::kServiceId, kSceneServiceName), named);
  EXPECT_EQ(find(KLRScene::kServiceId, ""), numbered);

  void* out = nullptr;
  EXPECT_EQ(GetSceneService(named.Get(), KLRScene::kServiceId, kSceneServiceName, &out), kNotFound);
}

TEST_F(HostServicesTest, HoldsOnlyTheLatestManager) {
  struct GlobalServices : Implements<GlobalServices, IGlobalServices> {
    IComponentMgr* GetComponentManager() override { return manager.Get(); }
    ComPtr<IComponentMgr> manager;
  } services;

  // Taken before the global manager is set, so that the last check shows that replacing the
  // manager gives its reference back.
  const int32_t before = host->GetRefCount();
  services.manager = host;
  SetGlobalServicesImpl(&services);
  // Services without a manager do not clear the one already held.
  services.manager = nullptr;
  SetGlobalServicesImpl(&services);
  EXPECT_EQ(GetGlobalComponentManager(), host.Get());

  services.manager = testing::MakeTestHost();
  SetGlobalServicesImpl(&services);
  EXPECT_EQ(host->GetRefCount(), before);
}

}  // namespace
}  // namespace dioramix
