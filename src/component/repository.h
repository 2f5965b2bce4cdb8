#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "component/component.h"
#include "component/component_ref.h"

namespace dioramix {

class RepositoryTable;

/// The store of a scene's components: one table for each base type code, in which a member's index is its id. Ids
/// stay as they are while a member stays, and the lowest free one is used again first.
///
/// Components join and leave through their own SetOwner, AdoptOwner and Detach. Members hold their repository, so
/// whoever made it calls Clear before letting go. Every pointer that it answers is borrowed.
class KLRRepository : public Component<KLRRepository> {
 public:
  static constexpr Guid kId = class_id::kRepository;
  static constexpr FourCC kTypeCode = "repo"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;

  KLRRepository();
  ~KLRRepository() override;

  // ---- Joining and leaving

  /// All six make this the component's owner and answer its id, or -1.
  int32_t AddOther(IKLRComponent* component);
  int32_t AddInstance(IKLRComponent* instance) { return AddOther(instance); }
  int32_t AddGeometry(IKLRComponent* geometry) { return AddOther(geometry); }
  int32_t AddMaterial(IKLRComponent* material) { return AddOther(material); }
  int32_t AddTexture(IKLRComponent* texture) { return AddOther(texture); }
  int32_t AddTime(IKLRComponent* time) { return AddOther(time); }

  /// Lets go of the members that nothing else holds. With `force`, first has all members drop their links, and lets
  /// go of every one: those still held elsewhere live on without an owner.
  void ReleaseAll(bool force);

  /// Lets go of every member and forgets the tables. A member that, when let go, has another join is let go in a
  /// further pass; after ten passes the members that are left only leave, and live on.
  bool Clear();

  // ---- By name: exact, and the lowest id first. A member that was never named is not found.

  IKLRComponent* FindByName(std::string_view name, FourCC typeCode) const;

  /// Searches the tables in the order in which they were made.
  IKLRComponent* FindByNameAll(std::string_view name) const;

  /// -1 if there is none.
  int32_t IndexOfName(std::string_view name, FourCC typeCode) const;

  /// These leave `out` empty if there is none.
  bool FindRefByName(std::string_view name, FourCC typeCode, ComponentRef<>& out) const;
  bool FindRefByNameAll(std::string_view name, ComponentRef<>& out) const;

  /// The first of that name in T's table, if it is a T.
  template <class T>
  T* FindByName(std::string_view name) const {
    return As<T>(FindByName(name, T::kBaseTypeCode));
  }

  // ---- By id. Null for a free entry and out of range.

  IKLRComponent* GetObjectAt(FourCC typeCode, int32_t index) const;
  IKLRComponent* GetObject(int32_t tableIndex, int32_t index) const;
  IKLRComponent* GetInstance(int32_t index) const { return GetObjectAt("inst"_cc, index); }
  IKLRComponent* GetGeometry(int32_t index) const { return GetObjectAt("geom"_cc, index); }
  IKLRComponent* GetMaterial(int32_t index) const { return GetObjectAt("mat_"_cc, index); }
  IKLRComponent* GetTexture(int32_t index) const { return GetObjectAt("txtr"_cc, index); }
  IKLRComponent* GetTime(int32_t index) const { return GetObjectAt("time"_cc, index); }

  template <class T>
  T* Get(int32_t index) const {
    return As<T>(GetObjectAt(T::kBaseTypeCode, index));
  }

  /// Calls `visit(T&)` for each T, in the order of ids. Members may come and go meanwhile.
  template <class T, class Visit>
  void ForEach(Visit visit) const {
    for (int32_t i = 0; i < GetCountByCode(T::kBaseTypeCode); ++i) {
      if (const ComPtr<T> member = Get<T>(i)) visit(*member);
    }
  }

  // ---- Entries, free ones included

  int32_t GetCountByCode(FourCC typeCode) const;
  int32_t GetTableSize(int32_t tableIndex) const;
  int32_t GetTotalSize() const;
  int32_t GetInstanceCount() const { return GetCountByCode("inst"_cc); }
  int32_t GetGeometryCount() const { return GetCountByCode("geom"_cc); }
  int32_t GetMaterialCount() const { return GetCountByCode("mat_"_cc); }
  int32_t GetTextureCount() const { return GetCountByCode("txtr"_cc); }
  int32_t GetTimeCount() const { return GetCountByCode("time"_cc); }

  // ---- Members

  int32_t CountObjects(int32_t tableIndex) const;
  int32_t CountAllObjects() const;

  // ---- Tables

  int32_t GetTableCount() const;
  std::optional<int32_t> TableIndexOfCode(FourCC typeCode) const;

  /// The index of the code's table, which is appended if there is none.
  int32_t AddTable(FourCC typeCode);

 private:
  friend class KLRComponentImpl;

  void AddObject(IKLRComponent& component);
  void RemoveObject(IKLRComponent& member);
  RepositoryTable& TableOf(const IKLRComponent& member);

  const RepositoryTable* FindTable(FourCC typeCode) const;
  const RepositoryTable* TableAt(int32_t tableIndex) const;
  std::vector<ComPtr<IKLRComponent>> HoldMembers() const;

  std::vector<RepositoryTable> tables_;
};

}  // namespace dioramix
