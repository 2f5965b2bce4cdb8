/*
 * Gives the loader tests a scene, a repository and a host that are wired together, and short ways
 * to feed and inspect them. Load and LoadText wrap elements in a root element and run the whole
 * loader, after which Find and Tree show what arrived. MakeLoadState and Parse supply the two
 * arguments for calling a reader without a loader.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "component/host_services.h"
#include "loader/loader.h"
#include "loader/xml/xml_document.h"
#include "scene/objects/camera.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/material.h"
#include "support/leak_checked_test.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix::testing {

MATCHER_P3(IsPoint, x, y, z, "") {
  *result_listener << "is " << arg.x << ' ' << arg.y << ' ' << arg.z;
  // The tolerance applies to the sum of the three differences, not to each coordinate.
  return std::abs(arg.x - x) + std::abs(arg.y - y) + std::abs(arg.z - z) < 1e-4;
}

/// A started scene with a real host, and a folder of files for it. Nothing that a test loads may outlive it.
class LoaderFixture : public LeakCheckedTest {
 protected:
  void SetUp() override {
    // The host is built on the folder, so relative paths in a document lead to files written
    // there.
    host = MakeTestHost(folder.Path());
    repository = MakeObject<KLRRepository>();
    scene = MakeObject<KLRScene>();
    scene->SetRepository(repository.Get());
    scene->SetServices(host.Get());
    // Registered by name and id, so that GetSceneService finds this scene through the host.
    host->RegisterService(kSceneServiceName, KLRScene::kServiceId, scene.Get());
    scene->StartInteraction();
  }

  void TearDown() override {
    // The contents go first, while scene, repository and host are still there to be called. The
    // references are dropped last.
    scene->ResetScene();
    repository->Clear();
    host->Close();
    scene.Reset();
    repository.Reset();
    host.Reset();
  }

  /// The root's start tag shares the first line with the first of the elements.
  static std::string Document(const std::string& elements, int32_t version) {
    return "<KLRScene Version='" + std::to_string(version) + "'>" + elements + "</KLRScene>";
  }

  /// Both answer the error lines.
  std::string Load(const std::string& elements, int32_t version = 5) {
    // The same file is written anew at each call, so a later load replaces the text of an earlier
    // one.
    const FilePath path(folder.Write("scene.klx", Document(elements, version)));
    String errors;
    // Faulty elements add error lines without failing the load. A test that expects a failure has
    // to call the loader itself.
    EXPECT_TRUE(MakeObject<KLRLoadKLX>()->Load(scene.Get(), &path, {}, nullptr, &errors));
    return errors.Str();
  }
  std::string LoadText(const std::string& elements, int32_t version = 5) {
    String errors;
    EXPECT_TRUE(MakeObject<KLRLoadKLX>()->LoadText(scene.Get(), Document(elements, version), &errors));
    return errors.Str();
  }

  static std::string Line(const std::string& message, int32_t line = 1) {
    return message + " at line: " + std::to_string(line) + " \n";
  }

  template <class T = KLRInstance3d>
  T* Find(std::string_view name) const {
    return repository->FindByName<T>(name);
  }

  /// The instance tree, as "A(B C) D".
  std::string Tree() const { return Below(*scene->GetRootInstance()); }

  /// For calling a reader directly.
  LoadState MakeLoadState(std::string_view baseUrl = {}) {
    KLRLoadContext context;
    context.scene = scene;
    context.baseUrl = baseUrl;
    // The states made here work with the fixture's one memory, which lasts as long as the test.
    return {context, memory};
  }
  KLRXmlNode& Parse(std::string_view text) {
    EXPECT_TRUE(document_.Parse(text, "test"));
    // The root's last child belongs to the text just parsed, and its first child is the outermost
    // element. The reference points into document_, so it must not be used after the fixture is
    // gone.
    return *document_.GetRoot().GetLastChild()->GetFirstChild();
  }

  ScratchFolder folder;
  ComPtr<SceneHost> host;
  ComPtr<KLRRepository> repository;
  ComPtr<KLRScene> scene;
  LoaderMemory memory;

 private:
  static std::string Below(const KLRInstance3d& parent) {
    std::string text;
    for (const ComPtr<KLRInstance3d>& child : parent.GetChildList()) {
      text += (text.empty() ? "" : " ") + child->GetName().Str();
      if (child->GetChildCount() > 0) text += '(' + Below(*child) + ')';
    }
    return text;
  }

  KLRXmlDocument document_;
};

}  // namespace dioramix::testing
