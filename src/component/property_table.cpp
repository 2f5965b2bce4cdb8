#include "component/property_table.h"

namespace dioramix {
namespace {

constexpr FourCC kInheritedRowsId = 0;

}  // namespace

Property Property::Unlisted() && {
  exposure = Exposure::Unlisted;
  return std::move(*this);
}

Property Property::Hidden() && {
  exposure = Exposure::Hidden;
  return std::move(*this);
}

Property Property::WithType(PropertyTypeCode reported) && {
  type = reported;
  return std::move(*this);
}

Property Property::WithSize(int32_t reported) && {
  size = reported;
  measure = nullptr;
  return std::move(*this);
}

Property InheritedProperties() { return {.id = kInheritedRowsId}; }

PropertyTable::PropertyTable(PropertyRows own, const PropertyTable* base) : own_(std::move(own)) {
  std::optional<size_t> inheritedAt;
  for (const Property& row : own_) {
    if (row.id == kInheritedRowsId) {
      inheritedAt = listedIds_.size();
      continue;
    }
    if (row.exposure == Property::Exposure::Listed) listedIds_.push_back(row.id);
    if (row.id == kNoProperty) continue;
    ids_.push_back(row.id);
    rows_.push_back(&row);
  }
  if (!base) return;

  // Wherever the base's ids are listed, the class's own rows are searched first.
  listedIds_.insert(listedIds_.begin() + inheritedAt.value_or(listedIds_.size()), base->listedIds_.begin(),
                    base->listedIds_.end());
  ids_.insert(ids_.end(), base->ids_.begin(), base->ids_.end());
  rows_.insert(rows_.end(), base->rows_.begin(), base->rows_.end());
}

template <class Predicate>
const Property* PropertyTable::Find(FourCC id, Predicate accepts) const {
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == id && accepts(*rows_[i])) return rows_[i];
  }
  return nullptr;
}

const Property* PropertyTable::FindDescribed(FourCC id) const {
  return Find(id, [](const Property& row) { return row.exposure != Property::Exposure::Hidden; });
}

const Property* PropertyTable::FindReadable(FourCC id) const {
  return Find(id, [](const Property& row) { return static_cast<bool>(row.get); });
}

const Property* PropertyTable::FindWritable(FourCC id) const {
  return Find(id, [](const Property& row) { return static_cast<bool>(row.set); });
}

}  // namespace dioramix
