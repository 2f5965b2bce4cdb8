/*
 * Implements what scene objects share: a name, a place in a repository, properties and commands.
 * Two facts about membership are tracked apart: owner_ says where the component is filed, and
 * keptByOwner_ whether one reference to the component is counted on the owner's behalf. Property
 * calls ask the class's static table first and then store_, which exists only once a dynamic
 * property has been added. Array calls use the element functions of a table row, or treat the
 * property as a single element.
 */
#include "component/component.h"

#include <algorithm>

#include "component/property_commands.h"
#include "component/property_store.h"
#include "component/repository.h"
#include "component/repository_table.h"

namespace dioramix {

std::optional<String> IKLRPropertySet::GetTextValue(FourCC id) {
  // The spare byte leaves a zero after the text: "Hello" has size 6 and gets a buffer of 7. It
  // also makes the buffer too large for any other type, which GetProperty accepts only at its
  // exact size.
  std::vector<std::byte> buffer(static_cast<size_t>(std::max(GetPropertySize(id), 0)) + 1);
  if (!GetProperty(id, buffer)) return std::nullopt;
  return String(ReadText(buffer));
}

KLRComponentImpl::KLRComponentImpl() = default;

KLRComponentImpl::~KLRComponentImpl() {
  // Only a component that was never counted, on the stack or inside another, can still have an owner here.
  if (owner_) owner_->RemoveObject(*this);
}

// Ends the chain of Component overrides, each of which tries its own type code first. The pointer
// is borrowed; no reference is added.
KLRComponentImpl* KLRComponentImpl::GetInterfaceById(FourCC code) {
  return code == "ipty"_cc || code == kTypeCode ? this : nullptr;
}

bool KLRComponentImpl::SetName(std::string_view name) {
  if (!owner_) return name_.Assign(name);

  RepositoryTable& table = owner_->TableOf(*this);
  // The table must forget the old name while name_ still holds it. Afterwards name_ is filed again
  // even if Assign failed, so the component stays findable under whatever name it has.
  table.ForgetName(name_, id_);
  const bool assigned = name_.Assign(name);
  table.RememberName(name_, id_);
  return assigned;
}

// ---- Membership

bool KLRComponentImpl::SetOwner(KLRRepository* owner) {
  if (owner == this) return false;

  // Leaving can drop the last other reference, and members are still used after that. This one
  // delays destruction until the method returns.
  const ComPtr<IKLRComponent> self = this;
  if (owner != owner_.Get()) {
    // Held before leaving, because releasing the old owner could otherwise destroy the new one.
    const ComPtr<KLRRepository> next = owner;
    LeaveOwner();
    if (next) {
      owner_ = next;
      // Counts up and is not reset on leaving: the first stay is 1, GetMembership answers 0 in
      // between, and the next stay is 2.
      ++stays_;
      next->AddObject(*this);
    }
  }
  // Also runs when the owner is unchanged, which turns an adopted component into a kept one.
  SetKeptByOwner(owner != nullptr);
  return true;
}

bool KLRComponentImpl::AdoptOwner(KLRRepository* owner) {
  if (!owner || HasOwner()) return true;
  if (!SetOwner(owner)) return false;
  // Gives back the reference that SetOwner took, so the caller must hold one: a count of 1 goes to
  // 2 and returns to 1.
  SetKeptByOwner(false);
  return true;
}

void KLRComponentImpl::Detach() {
  // Needed when Detach is called directly on a component that only its owner keeps.
  const ComPtr<IKLRComponent> self = this;
  ReleaseLinks();
  LeaveOwner();
  SetKeptByOwner(false);
}

void KLRComponentImpl::SetKeptByOwner(bool kept) {
  // Only a change of state touches the count, so repeated calls cannot add or release twice.
  if (std::exchange(keptByOwner_, kept) == kept) return;
  if (kept) {
    AddRef();
  } else {
    // May destroy the component, so nothing may follow that uses its members.
    Release();
  }
}

void KLRComponentImpl::LeaveOwner() {
  if (!owner_) return;
  // The repository must still be alive to unfile the component, so the reference to it goes last.
  owner_->RemoveObject(*this);
  owner_.Reset();
}

// ---- Properties

const PropertyTable& KLRComponentImpl::ClassPropertyTable() {
  using Row = PropertiesOf<Self>;
  // The root of the chain of tables, hence the null parent. Writing 'dirt' sets the flag directly
  // and does not go through the virtual SetDirty.
  static const PropertyTable table(
      {
          Row::Text("name"_cc, &Self::GetName, &Self::SetName),
          Row::Value<int32_t>("dirt"_cc, &Self::IsDirty,
                              [](Self& self, bool on) { self.SetFlag(ComponentFlag::Dirty, on); }),
          Row::Value<int32_t>("sel_"_cc, &Self::IsSelected, &Self::SetSelected),
          Row::Value<bool>("runo"_cc, &Self::IsRuno, &Self::SetRuno),
      },
      nullptr);
  return table;
}

int32_t KLRComponentImpl::GetPropertyCount() {
  return static_cast<int32_t>(GetPropertyTable().ListedIds().size()) + (store_ ? store_->GetCount() : 0);
}

FourCC KLRComponentImpl::GetPropertyId(int32_t index) {
  const std::span<const FourCC> ids = GetPropertyTable().ListedIds();
  const auto fixedCount = static_cast<int32_t>(ids.size());
  if (index < 0) return kNoProperty;
  if (index < fixedCount) return ids[index];
  // Dynamic properties are numbered after the listed ones: with 6 listed ids, index 7 asks the
  // store for its entry 1.
  return store_ ? store_->GetIdAt(index - fixedCount) : kNoProperty;
}

PropertyTypeCode KLRComponentImpl::GetPropertyType(FourCC id) {
  if (const Property* row = GetPropertyTable().FindDescribed(id)) return row->type;
  return store_ ? store_->GetType(id) : property_type::kNone;
}

int32_t KLRComponentImpl::GetPropertySize(FourCC id, bool largest) {
  if (const Property* row = GetPropertyTable().FindDescribed(id)) return row->measure ? row->measure(*this) : row->size;
  return store_ ? store_->GetSize(id, largest) : 0;
}

bool KLRComponentImpl::HasProperty(FourCC id, bool fixedOnly) {
  return GetPropertyTable().FindDescribed(id) || (!fixedOnly && store_ && store_->Has(id));
}

bool KLRComponentImpl::GetProperty(FourCC id, Bytes out) {
  // A readable row settles the matter: if its getter fails, the store is not tried.
  if (const Property* row = GetPropertyTable().FindReadable(id)) return row->get(*this, out);
  return store_ && store_->Get(id, out);
}

bool KLRComponentImpl::SetProperty(FourCC id, ConstBytes value) {
  if (const Property* row = GetPropertyTable().FindWritable(id)) {
    const ComPtr<IKLRComponent> self = this;  // A setter may run actions that let go of its own object.
    return row->set(*this, value);
  }
  return store_ && store_->Set(id, value);
}

PropertyStore& KLRComponentImpl::MakeStore() {
  if (!store_) store_ = std::make_unique<PropertyStore>();
  return *store_;
}

bool KLRComponentImpl::AddProperty(FourCC id, PropertyTypeCode type) {
  // A hidden row would take the new property's writes, as bytes of the wrong type.
  return !HasProperty(id, true) && !GetPropertyTable().FindWritable(id) && MakeStore().AddDefault(id, type);
}

bool KLRComponentImpl::AddPropertyValue(PropertyValue value, bool replace) {
  // Read first, because the value is moved away below.
  const FourCC id = value.GetId();
  return !HasProperty(id, true) && !GetPropertyTable().FindWritable(id) &&
         MakeStore().AddValue(std::move(value), replace);
}

bool KLRComponentImpl::RemoveProperty(FourCC id, bool dropEmptyStore) {
  if (!store_) return false;
  const bool removed = store_->Remove(id);
  // An empty store is dropped even if this call removed nothing, and pointers from
  // GetPropertyStore then dangle.
  if (dropEmptyStore && store_->GetCount() == 0) store_.reset();
  return removed;
}

void KLRComponentImpl::RemoveAllProperties() { store_.reset(); }

bool KLRComponentImpl::MarkProperty(FourCC id, FourCC mark) {
  // The id is not checked against the properties, and removing a property leaves its marks in
  // place.
  marks_.Add(id, mark);
  return true;
}

bool KLRComponentImpl::UnmarkProperty(FourCC id, FourCC mark) {
  marks_.Remove(id, mark);
  return true;
}

// ---- Multi-valued properties

const Property::Elements* KLRComponentImpl::FindElements(FourCC id) const {
  const Property* row = GetPropertyTable().FindDescribed(id);
  // Points into the class's static table, so callers need not own it. Null means a single-valued
  // or dynamic property, or an unknown id.
  return row && row->elements ? &*row->elements : nullptr;
}

int32_t KLRComponentImpl::GetArrayElementCount(FourCC id) {
  const Property::Elements* elements = FindElements(id);
  return elements ? elements->count(*this) : 1;
}

int32_t KLRComponentImpl::GetArrayElementSize(FourCC id) {
  const Property::Elements* elements = FindElements(id);
  return elements ? elements->size : GetPropertySize(id);
}

PropertyTypeCode KLRComponentImpl::GetArrayElementType(FourCC id) {
  const Property::Elements* elements = FindElements(id);
  return elements ? elements->type : GetPropertyType(id);
}

bool KLRComponentImpl::GetArrayElement(FourCC id, int32_t index, Bytes out) {
  const Property::Elements* elements = FindElements(id);
  // Without element functions, index 0 reads the whole property and any other index fails.
  return elements ? elements->get(*this, index, out) : IsFirstArrayIndex(index) && GetProperty(id, out);
}

bool KLRComponentImpl::SetArrayElement(FourCC id, int32_t index, ConstBytes value) {
  const Property::Elements* elements = FindElements(id);
  return elements ? elements->set(*this, index, value) : IsFirstArrayIndex(index) && SetProperty(id, value);
}

int32_t KLRComponentImpl::SetArrayElementCount(FourCC id, int32_t count) {
  const Property::Elements* elements = FindElements(id);
  if (!elements || !elements->resize) return 0;
  elements->resize(*this, count);
  // Asks again, since the resize may not have given the requested count. A single-valued property
  // answers 0 above, though GetArrayElementCount gives 1 for it.
  return elements->count(*this);
}

bool KLRComponentImpl::AppendArrayElement(FourCC id, ConstBytes value) {
  const Property::Elements* elements = FindElements(id);
  return elements && elements->append(*this, value);
}

bool KLRComponentImpl::RemoveArrayElement(FourCC id, int32_t index) {
  const Property::Elements* elements = FindElements(id);
  return elements && elements->remove(*this, index);
}

bool KLRComponentImpl::DoCommand(Word /*context*/, FourCC command, Word param, Word data) {
  // The end of the chain of overrides; the context is ignored here.
  return HandlePropertyCommand(*this, command, param.Number(), data.Pointer<void>());
}

}  // namespace dioramix
