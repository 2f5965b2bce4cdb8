/*
 * Opens the built shared library as a host would and tries its exported functions: their names,
 * the classes they register, what they refuse, and the life of an object of each class. A
 * Registrar plays the host's list of classes, which the last test walks to make them one by one.
 */
#include "host/exports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "component/component.h"
#include "component/host_interfaces.h"

namespace dioramix {
namespace {

// Found from the test program's own place, so the working directory does not matter.
std::string LibraryPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../lib/libdioramix.so";
}

class Registrar : public Implements<Registrar, IClassRegistrar> {
 public:
  ResultCode RegisterClass(const Guid& classId, std::string_view classPath) override {
    classes.emplace_back(classId, classPath);
    // The class is kept even when it is refused, so a capacity of 10 leaves 11 entries.
    return classes.size() > capacity ? kOutOfMemory : kOk;
  }
  ResultCode UnregisterClass(const Guid& classId) override {
    // Removes every entry of the id, as one class is registered twice.
    std::erase_if(classes, [&](const auto& entry) { return entry.first == classId; });
    return kOk;
  }

  size_t capacity = SIZE_MAX;
  std::vector<std::pair<Guid, std::string>> classes;
};

/// The library as a host sees it.
class ExportsTest : public ::testing::Test {
 protected:
  // The library was opened when the fixture was made; a failure stops the test here, before Find
  // uses the handle.
  void SetUp() override { ASSERT_NE(library_, nullptr) << dlerror(); }

  template <class Function>
  Function* Find(const char* name) {
    return reinterpret_cast<Function*>(dlsym(library_, name));
  }

 private:
  void* library_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
};

// Takes the type from the header and the name from the spelling, so the compiler checks each call
// through the pointer.
#define EXPORTED(function) Find<decltype(function)>(#function)

TEST_F(ExportsTest, ExportsFiveFunctionsAndNothingElse) {
  FILE* listing = popen(("nm -D --defined-only -j '" + LibraryPath() + "'").c_str(), "r");
  std::set<std::string> names;
  for (char name[1024]; std::fscanf(listing, "%1023s", name) == 1;) names.insert(name);
  // A listing that failed would leave the names incomplete.
  EXPECT_EQ(pclose(listing), 0);
  EXPECT_EQ(names, (std::set<std::string>{"KLRCanUnloadNow", "KLRGetCreatorFunction", "KLRRegisterComponent",
                                          "KLRSetGlobalServices", "KLRUnregisterComponent"}));
}

TEST_F(ExportsTest, RegistersItsClassesInOrderUntilOneIsRefused) {
  Registrar registrar;
  ASSERT_EQ(EXPORTED(KLRRegisterComponent)(&registrar), kOk);
  ASSERT_EQ(registrar.classes.size(), 76u);
  EXPECT_EQ(registrar.classes[0], std::pair(Guid("cbfc6620-98f2-11d3-869e-0050048d50a3"), std::string("IDioramix")));
  EXPECT_EQ(registrar.classes[13], registrar.classes[4]);
  EXPECT_EQ(registrar.classes[75].second, "Classes/Kalore/KLRBaseComponent");
  EXPECT_EQ(EXPORTED(KLRUnregisterComponent)(&registrar), kOk);
  EXPECT_TRUE(registrar.classes.empty());

  registrar.capacity = 10;
  EXPECT_EQ(EXPORTED(KLRRegisterComponent)(&registrar), kOutOfMemory);
  EXPECT_EQ(registrar.classes.size(), 11u);

  // Registering accepts a registrar that has the second interface alone, but unregistering does
  // not.
  class OtherRegistrar : public Implements<OtherRegistrar, IClassRegistrar2> {
  } other;
  EXPECT_EQ(EXPORTED(KLRRegisterComponent)(&other), kOk);
  EXPECT_EQ(EXPORTED(KLRUnregisterComponent)(&other), kUnspecifiedFailure);

  KLRComponentImpl stranger;
  EXPECT_EQ(EXPORTED(KLRRegisterComponent)(&stranger), kUnspecifiedFailure);
  EXPECT_EQ(EXPORTED(KLRUnregisterComponent)(nullptr), kUnspecifiedFailure);
  EXPECT_EQ(EXPORTED(KLRSetGlobalServices)(&stranger), kOk);

  const Guid nearMiss("CBFC6620-98F2-11D3-869E-0050048D50A4");
  EXPECT_EQ(EXPORTED(KLRGetCreatorFunction)(&nearMiss), nullptr);
}

TEST_F(ExportsTest, EveryClassIsMadeListsItsPropertiesAndGoesAway) {
  Registrar registrar;
  EXPORTED(KLRRegisterComponent)(&registrar);
  for (const auto& [classId, classPath] : registrar.classes) {
    SCOPED_TRACE(classPath);
    ComPtr<IUnknown> object = RunCreator(EXPORTED(KLRGetCreatorFunction)(&classId));
    ASSERT_TRUE(object);
    // The library must stay loaded while one of its objects lives.
    EXPECT_FALSE(EXPORTED(KLRCanUnloadNow)());

    if (const ComPtr<IKLRPropertySet> properties = Query<IKLRPropertySet>(object)) {
      EXPECT_GE(properties->GetPropertyCount(), 4);
      for (int32_t i = 0; i < properties->GetPropertyCount(); ++i) {
        const FourCC id = properties->GetPropertyId(i);
        if (id == kNoProperty) continue;
        std::vector<std::byte> buffer(std::max(properties->GetPropertySize(id), 0));
        properties->GetProperty(id, buffer);
      }
    }
    // The property set was let go at the end of its block, so this is the last reference held
    // here, and the library must then count no object.
    object.Reset();
    ASSERT_TRUE(EXPORTED(KLRCanUnloadNow)());
  }
}

}  // namespace
}  // namespace dioramix
