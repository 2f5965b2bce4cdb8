/*
 * Copies a value's bytes into a new record at either end of the list, and has the record hold the
 * object if the value is one.
 */
#include "component/value_list.h"

namespace dioramix {

bool ValueList::Append(PropertyTypeCode type, ConstBytes data, bool atEnd) {
  if (data.empty()) return false;

  ValueRecord record{.type = type, .data = {data.begin(), data.end()}};
  // Bytes of the wrong size for a pointer leave `object` null, but the record is still added.
  if (type == property_type::kObject) record.object = ReadValue<IUnknown*>(data).value_or(nullptr);
  records_.insert(atEnd ? records_.end() : records_.begin(), std::move(record));
  return true;
}

}  // namespace dioramix
