#pragma once

#include <string>
#include <vector>

#include "component/component_object.h"
#include "host/component_interfaces.h"

namespace dioramix {

/// The component "IDataTracking". It keeps what it is given and sends it nowhere.
class TrackingRecorder : public Implements<TrackingRecorder, IDataTracking> {
 public:
  struct Record {
    std::string name;
    std::string data;

    bool operator==(const Record&) const = default;
  };

  uint8_t Send(std::string_view name, std::string_view data) override {
    records_.push_back({std::string(name), std::string(data)});
    return 0;
  }

  const std::vector<Record>& GetRecords() const { return records_; }

 private:
  std::vector<Record> records_;
};

}  // namespace dioramix
