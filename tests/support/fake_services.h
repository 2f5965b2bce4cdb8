/*
 * Keeps a map from class path to creator, which a test fills through AddClass before the code
 * under test asks for an object. CreateInstanceByPath runs the creator and queries the result for
 * the wanted interface; requests by id and for modules or addresses get kNotFound.
 */
#pragma once

#include <map>
#include <string>

#include "component/component_object.h"
#include "component/host_interfaces.h"

namespace dioramix {

/// A host that makes the classes it was given, by path, and refuses everything else.
class FakeServices : public Implements<FakeServices, IHostServices> {
 public:
  // Adding a path again replaces its creator.
  void AddClass(std::string_view classPath, CreatorFunction creator) { creators_[std::string(classPath)] = creator; }

  ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) override {
    const ComPtr<IUnknown> object = RunCreator(creators_[std::string(classPath)]);
    // The local pointer drops its reference on return, so the object lives on only through the one
    // that QueryInterface hands out.
    return object ? object->QueryInterface(iid, out) : kNotFound;
  }
  ResultCode CreateInstanceById(const Guid&, const Guid&, void**) override { return kNotFound; }
  ResultCode RequestClass(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode RequestClassById(const Guid&, IHostCallback*) override { return kNotFound; }
  ResultCode RequestModule(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode GetModule(std::string_view, ComPtr<IHostModule>&) override { return kNotFound; }
  ResultCode RequestUrl(std::string_view, IHostCallback*) override { return kNotFound; }
  void Tick() override {}

 private:
  std::map<std::string, CreatorFunction> creators_;
};

}  // namespace dioramix
