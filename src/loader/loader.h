#pragma once

#include <functional>

#include "loader/load_state.h"
#include "scene/loader_interface.h"

namespace dioramix {

/// The scene loader. It parses a description, has the dispatcher walk it, and finishes the scene. Between loads it
/// holds neither a scene nor a document.
class KLRLoadKLX : public Implements<KLRLoadKLX, IKLRLoadKLX> {
 public:
  KLRLoadKLX();

  /// Forgets what earlier loads left, but for the delay of the done event.
  void Reset();

  bool Load(KLRScene* scene, const FilePath* path, std::string_view url, IUnknown* hostService,
            String* errors) override;
  bool LoadText(KLRScene* scene, std::string_view text, String* errors) override;

  /// Loads `element` and the siblings after it at the place `context`, and uses their list up; see DispatchElements.
  /// False for null, without a scene that has a repository, and when an element ended the load early.
  bool LoadElement(KLRLoadContext context, KLRXmlNode* element, String* errors);

  void SetBaseUrl(std::string_view url) override { baseUrl_ = url; }

  bool IsLoadDone() const override { return loadDone_; }
  void SetLoadDone(bool done) override { loadDone_ = done; }
  void SetCompletionCallback(std::function<void()> callback) override { completion_ = std::move(callback); }
  bool GetUserFlag() const override { return userFlag_; }
  void SetUserFlag() override { userFlag_ = true; }

 private:
  KLRXmlNode* EnterRootElement(KLRXmlNode& top);
  /// `check` may be null.
  void LoadFileElements(KLRLoadContext context, KLRXmlNode& first, String* errors, LoadCheck* check);

  LoaderMemory memory_;
  String baseUrl_;
  std::function<void()> completion_;
  bool loadDone_ = false;
  bool userFlag_ = false;
};

}  // namespace dioramix
