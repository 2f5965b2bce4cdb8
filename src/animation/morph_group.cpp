/*
 * Carries morph groups to and from the named arrays of a geometry, one record for each group, with
 * its name and entries, in the same order. Reading creates the groups through the host services,
 * so SetServices has to come first.
 */
#include "animation/morph_group.h"

namespace dioramix {

bool KLRMorphGroup::SetEntry(int32_t entry, MorphEntry value) {
  if (!entries_.IsValidIndex(entry)) return false;
  entries_[entry] = value;
  return true;
}

ResultCode KLRMorphGroupArray::SetServices(IHostServices* services) {
  services_ = services;
  return kOk;
}

bool KLRMorphGroupArray::SetAt(int32_t index, KLRMorphGroup* group) {
  if (!group || !groups_.IsValidIndex(index)) return false;
  groups_[index] = group;
  return true;
}

bool KLRMorphGroupArray::WriteToGeometry(KLRGeometry3d* geometry) const {
  if (!geometry || !geometry->GetNamedArrays().SetCount(GetCount())) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    NamedArray& record = geometry->GetNamedArrays()[i];
    record.name = groups_[i]->GetName();
    if (!record.data.Assign(groups_[i]->GetEntries())) return false;
  }
  return true;
}

bool KLRMorphGroupArray::ReadFromGeometry(KLRGeometry3d* geometry) {
  if (!geometry) return false;
  // The old groups go before the first record is read, so a failure midway leaves just those added
  // until then. A null geometry leaves the array as it was.
  groups_.Clear();
  for (const NamedArray& record : geometry->GetNamedArrays()) {
    const ComPtr<KLRMorphGroup> group = services_ ? services_->Create<KLRMorphGroup>(KLRMorphGroup::kId) : nullptr;
    if (!Add(group.Get())) return false;
    group->SetName(record.name);
    if (!group->SetEntries(record.data)) return false;
  }
  return true;
}

}  // namespace dioramix
