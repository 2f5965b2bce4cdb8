#pragma once

#include <cstdint>
#include <string_view>

#include "component/host_interfaces.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {

/// A morph group on its own, for components outside the library. For an entry that does not exist the setters answer
/// false and the getters zero.
class KLRMorphGroup : public Implements<KLRMorphGroup> {
 public:
  static constexpr Guid kId = class_id::kMorphGroup;

  const String& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }

  int32_t GetCount() const { return entries_.Count(); }
  /// New entries are zero.
  bool SetCount(int32_t count) { return entries_.SetCount(count); }

  uint32_t GetIndex(int32_t entry) const { return EntryAt(entry).vertex; }
  bool SetIndex(int32_t entry, uint32_t vertex) { return SetEntry(entry, {vertex, GetOffset(entry)}); }
  Point3 GetOffset(int32_t entry) const { return EntryAt(entry).offset; }
  bool SetOffset(int32_t entry, Point3 offset) { return SetEntry(entry, {GetIndex(entry), offset}); }

  std::span<const MorphEntry> GetEntries() const { return entries_; }
  bool SetEntries(std::span<const MorphEntry> entries) { return entries_.Assign(entries); }

 private:
  MorphEntry EntryAt(int32_t entry) const { return entries_.IsValidIndex(entry) ? entries_[entry] : MorphEntry(); }
  bool SetEntry(int32_t entry, MorphEntry value);

  String name_;
  DynArray<MorphEntry> entries_;
};

/// A list of morph groups that can be copied to and from a geometry. It holds its groups, none of which is null.
class KLRMorphGroupArray : public Implements<KLRMorphGroupArray, IKLRServiceClient> {
 public:
  static constexpr Guid kId = class_id::kMorphGroupArray;

  ResultCode SetServices(IHostServices* services) override;

  int32_t GetCount() const { return groups_.Count(); }
  /// Borrowed; null out of range.
  KLRMorphGroup* GetAt(int32_t index) const { return groups_.IsValidIndex(index) ? groups_[index].Get() : nullptr; }

  /// These answer false for null and out of range.
  bool Add(KLRMorphGroup* group) { return group && groups_.Add(group); }
  bool SetAt(int32_t index, KLRMorphGroup* group);
  bool RemoveAt(int32_t index) { return groups_.IsValidIndex(index) && groups_.RemoveRange(index, 1); }

  /// Replaces the geometry's morph groups.
  bool WriteToGeometry(KLRGeometry3d* geometry) const;

  /// Replaces the array's groups by copies of the geometry's, which the services make. A failure keeps those made so
  /// far.
  bool ReadFromGeometry(KLRGeometry3d* geometry);

 private:
  DynArray<ComPtr<KLRMorphGroup>> groups_;
  ComPtr<IHostServices> services_;
};

}  // namespace dioramix
