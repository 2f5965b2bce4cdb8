#include "component/repository.h"

#include "component/repository_table.h"

namespace dioramix {
namespace {

/// Each forced pass lets go of every member there was at its start, so a scene needs one, and one more for each
/// generation of members that join while others are let go.
constexpr int32_t kMaxClearPasses = 10;

bool Link(ComponentRef<>& out, IKLRComponent* member) {
  out.Set(member);
  return member != nullptr;
}

}  // namespace

KLRRepository::KLRRepository() = default;
KLRRepository::~KLRRepository() = default;

int32_t KLRRepository::AddOther(IKLRComponent* component) {
  return component && component->SetOwner(this) ? component->GetId() : -1;
}

void KLRRepository::AddObject(IKLRComponent& component) {
  component.tableIndex_ = AddTable(component.GetBaseTypeCode());
  component.id_ = TableOf(component).Add(&component);
  TableOf(component).RememberName(component.GetName(), component.id_);
}

void KLRRepository::RemoveObject(IKLRComponent& member) {
  TableOf(member).ForgetName(member.GetName(), member.id_);
  TableOf(member).Remove(member.id_);
  member.id_ = member.tableIndex_ = -1;
}

RepositoryTable& KLRRepository::TableOf(const IKLRComponent& member) { return tables_[member.tableIndex_]; }

void KLRRepository::ReleaseAll(bool force) {
  const ComPtr<KLRRepository> self = this;
  if (force) {
    // All stay members until all have dropped their links, so that each still finds what it is linked to.
    const std::vector<ComPtr<IKLRComponent>> members = HoldMembers();
    for (const auto& member : members) member->ReleaseLinks();
    for (const auto& member : members) {
      if (member->GetOwner() == this) member->KLRComponentImpl::SetOwner(nullptr);
    }
    return;
  }
  for (int32_t table = 0; table < GetTableCount(); ++table) {
    for (int32_t id = 0, size = GetTableSize(table); id < size; ++id) {
      IKLRComponent* member = GetObject(table, id);
      if (member && member->IsKeptByOwner() && member->GetRefCount() == 1) member->SetOwner(nullptr);
    }
  }
}

bool KLRRepository::Clear() {
  const ComPtr<KLRRepository> self = this;
  for (int32_t pass = 0; pass < kMaxClearPasses && CountAllObjects() > 0; ++pass) ReleaseAll(true);
  // Members that still keep others joining are only taken out, since letting go of them could go on for ever. Each
  // lives on without an owner, with the reference that it took for its membership.
  const std::vector<ComPtr<IKLRComponent>> left = HoldMembers();
  for (const ComPtr<IKLRComponent>& member : left) member->LeaveOwner();
  tables_.clear();
  return true;
}

std::vector<ComPtr<IKLRComponent>> KLRRepository::HoldMembers() const {
  std::vector<ComPtr<IKLRComponent>> members;
  members.reserve(CountAllObjects());
  for (const RepositoryTable& table : tables_) {
    for (int32_t id = 0; id < table.GetSize(); ++id) {
      if (IKLRComponent* member = table.Get(id)) members.emplace_back(member);
    }
  }
  return members;
}

IKLRComponent* KLRRepository::FindByName(std::string_view name, FourCC typeCode) const {
  const RepositoryTable* table = FindTable(typeCode);
  return table ? table->Get(table->FindName(name)) : nullptr;
}

IKLRComponent* KLRRepository::FindByNameAll(std::string_view name) const {
  for (const RepositoryTable& table : tables_) {
    if (IKLRComponent* member = table.Get(table.FindName(name))) return member;
  }
  return nullptr;
}

int32_t KLRRepository::IndexOfName(std::string_view name, FourCC typeCode) const {
  const RepositoryTable* table = FindTable(typeCode);
  return table ? table->FindName(name) : -1;
}

bool KLRRepository::FindRefByName(std::string_view name, FourCC typeCode, ComponentRef<>& out) const {
  return Link(out, FindByName(name, typeCode));
}

bool KLRRepository::FindRefByNameAll(std::string_view name, ComponentRef<>& out) const {
  return Link(out, FindByNameAll(name));
}

IKLRComponent* KLRRepository::GetObjectAt(FourCC typeCode, int32_t index) const {
  const RepositoryTable* table = FindTable(typeCode);
  return table ? table->Get(index) : nullptr;
}

IKLRComponent* KLRRepository::GetObject(int32_t tableIndex, int32_t index) const {
  const RepositoryTable* table = TableAt(tableIndex);
  return table ? table->Get(index) : nullptr;
}

int32_t KLRRepository::GetCountByCode(FourCC typeCode) const {
  const RepositoryTable* table = FindTable(typeCode);
  return table ? table->GetSize() : 0;
}

int32_t KLRRepository::GetTableSize(int32_t tableIndex) const {
  const RepositoryTable* table = TableAt(tableIndex);
  return table ? table->GetSize() : 0;
}

int32_t KLRRepository::GetTotalSize() const {
  int32_t total = 0;
  for (const RepositoryTable& table : tables_) total += table.GetSize();
  return total;
}

int32_t KLRRepository::CountObjects(int32_t tableIndex) const {
  const RepositoryTable* table = TableAt(tableIndex);
  return table ? table->CountMembers() : 0;
}

int32_t KLRRepository::CountAllObjects() const {
  int32_t total = 0;
  for (const RepositoryTable& table : tables_) total += table.CountMembers();
  return total;
}

int32_t KLRRepository::GetTableCount() const { return static_cast<int32_t>(tables_.size()); }

std::optional<int32_t> KLRRepository::TableIndexOfCode(FourCC typeCode) const {
  const RepositoryTable* table = FindTable(typeCode);
  return table ? std::optional(static_cast<int32_t>(table - tables_.data())) : std::nullopt;
}

int32_t KLRRepository::AddTable(FourCC typeCode) {
  if (const std::optional<int32_t> index = TableIndexOfCode(typeCode)) return *index;
  tables_.emplace_back(typeCode);
  return GetTableCount() - 1;
}

const RepositoryTable* KLRRepository::FindTable(FourCC typeCode) const {
  for (const RepositoryTable& table : tables_) {
    if (table.GetTypeCode() == typeCode) return &table;
  }
  return nullptr;
}

const RepositoryTable* KLRRepository::TableAt(int32_t tableIndex) const {
  return tableIndex >= 0 && tableIndex < GetTableCount() ? &tables_[tableIndex] : nullptr;
}

}  // namespace dioramix
