#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "component/class_ids.h"
#include "component/component_object.h"
#include "component/property_table.h"
#include "component/word.h"
#include "foundation/flags.h"
#include "foundation/four_cc.h"
#include "foundation/property_mark_set.h"
#include "foundation/string.h"

namespace dioramix {

class KLRRepository;
class PropertyStore;
class PropertyValue;

/// The name of an XML attribute, and the property that it sets.
struct PropertyAttribute {
  std::string_view name;
  FourCC id = 0;
};

/// The flags that `SkipAttribute` is asked with. The loader sets only this one.
constexpr uint32_t kAttributeWhileLoading = 1;

/// An object's settings, keyed by four-character codes.
class IKLRPropertySet : public virtual IUnknown {
 public:
  static constexpr Guid kId{"F7713E79-095D-11D5-8409-444553540001"};

  virtual int32_t GetPropertyCount() = 0;

  /// kNoProperty past the end.
  virtual FourCC GetPropertyId(int32_t index) = 0;

  /// For an unknown id: 0, or kNoProperty once the object has dynamic properties.
  virtual PropertyTypeCode GetPropertyType(FourCC id) = 0;

  /// In bytes, a text's terminating zero included; 0 for an unknown id. With `largest`, the most that a dynamic
  /// property can hold.
  virtual int32_t GetPropertySize(FourCC id, bool largest = false) = 0;

  virtual bool HasProperty(FourCC id, bool fixedOnly = false) = 0;

  /// Neither converts: the bytes are those of the property's own type, and exactly as many. Only a text may be read
  /// into a larger buffer, and written without its zero. See property_caster.h for access with conversion.
  virtual bool GetProperty(FourCC id, Bytes out) = 0;
  virtual bool SetProperty(FourCC id, ConstBytes value) = 0;

  /// Attributes that the loader reads before those named after the properties' ids, unless SkipAttribute objects.
  virtual std::span<const PropertyAttribute> GetAttributeTable() = 0;
  virtual bool SkipAttribute(FourCC id, uint32_t flags) = 0;
  int32_t GetAttributeCount() { return static_cast<int32_t>(GetAttributeTable().size()); }

  // GetProperty and SetProperty for a caller that knows the type.

  template <class T>
  std::optional<T> GetValue(FourCC id) {
    T value{};
    return GetProperty(id, WritableBytesOf(value)) ? std::optional(value) : std::nullopt;
  }
  template <class T>
  bool SetValue(FourCC id, const T& value) {
    static_assert(!std::is_pointer_v<T> || std::same_as<T, IUnknown*> || std::same_as<T, void*>,
                  "an object travels as an IUnknown*");
    return SetProperty(id, BytesOf(value));
  }
  std::optional<String> GetTextValue(FourCC id);
  bool SetTextValue(FourCC id, std::string_view text) { return SetProperty(id, BytesOfText(text)); }
};

/// The low bits of a component's flags. Each class names the bits from 0x40 up in an enum of its own.
enum class ComponentFlag : uint32_t {
  Visible = 0x1,
  Selected = 0x2,
  Runo = 0x4,
  Dirty = 0x8,
  Flag16 = 0x10,
  Flag32 = 0x20,
};

/// Any enum of component flags, or a Flags of one.
class FlagMask {
 public:
  template <class E>
  requires std::is_enum_v<E>
  constexpr FlagMask(E flag) : bits_(static_cast<uint32_t>(flag)) {}
  template <class E>
  constexpr FlagMask(Flags<E> flags) : bits_(flags.ToBits()) {}

  constexpr uint32_t Bits() const { return bits_; }

 private:
  uint32_t bits_;
};

/// The mark of a property whose value came from a scene description.
inline constexpr FourCC kMarkFromScene = "xmls"_cc;

/// What all the objects of a scene share: a name, flags, properties, and a place in a repository. Derive through
/// Component, below; point at one as an IKLRComponent.
class KLRComponentImpl : public Implements<KLRComponentImpl, IKLRPropertySet> {
 public:
  static constexpr Guid kId{"F7713E59-095D-11D5-8409-444553540001"};
  static constexpr FourCC kTypeCode = "base"_cc;
  static constexpr FourCC kBaseTypeCode = "base"_cc;

  KLRComponentImpl();
  ~KLRComponentImpl() override;

  // ---- Kind

  virtual FourCC GetTypeCode() const { return kTypeCode; }

  /// Names the repository table that the component is filed in.
  virtual FourCC GetBaseTypeCode() const { return kBaseTypeCode; }

  /// This component if `code` is 'ipty', or the type code of its class or of a base class; else null.
  virtual KLRComponentImpl* GetInterfaceById(FourCC code);

  // ---- Name

  /// Null until a name with any characters is set.
  const String& GetName() const { return name_; }
  virtual bool SetName(std::string_view name);

  // ---- Membership of a repository

  /// Moves the component into `owner`, which keeps it alive until it leaves; null only leaves. Leaving gives up that
  /// reference, so it destroys a component that nobody else holds. The same owner again keeps the id.
  virtual bool SetOwner(KLRRepository* owner);

  /// Files a component that has no owner in `owner` without being kept alive by it: it leaves when its holders let go.
  /// Does nothing if it has an owner or `owner` is null.
  bool AdoptOwner(KLRRepository* owner);

  KLRRepository* GetOwner() const { return owner_.Get(); }
  virtual bool HasOwner() const { return static_cast<bool>(owner_); }

  /// The place in the owner's table; -1 without an owner.
  int32_t GetId() const { return id_; }

  /// Tells one stay in a repository from the next: 0 without an owner.
  uint32_t GetMembership() const { return owner_ ? stays_ : 0; }

  /// Whether the repository keeps the component alive, as after SetOwner but not AdoptOwner.
  bool IsKeptByOwner() const { return keptByOwner_; }

  /// Drops the component's links and leaves its repository. The last release does so too.
  void Detach();

  /// Drops every counted link to another object, which is what breaks reference cycles when a repository is cleared.
  /// An override calls its base's, and may run more than once.
  virtual void ReleaseLinks() {}

  /// True for an object that is a fixed part of another, such as a scene's root instance.
  virtual bool IsStaticInstance() const { return false; }

  // ---- Flags

  uint32_t GetFlags() const { return flags_; }
  uint32_t SetFlags(uint32_t flags) { return flags_ = flags; }
  bool TestFlag(FlagMask mask) const { return (flags_ & mask.Bits()) != 0; }
  void SetFlag(FlagMask mask, bool on) { flags_ = on ? flags_ | mask.Bits() : flags_ & ~mask.Bits(); }

  bool IsVisible() const { return TestFlag(ComponentFlag::Visible); }
  bool IsSelected() const { return TestFlag(ComponentFlag::Selected); }
  virtual bool IsRuno() const { return TestFlag(ComponentFlag::Runo); }
  bool IsDirty() const { return TestFlag(ComponentFlag::Dirty); }
  bool TestFlag16() const { return TestFlag(ComponentFlag::Flag16); }
  bool TestFlag32() const { return TestFlag(ComponentFlag::Flag32); }

  virtual void SetVisible(bool on) { SetFlag(ComponentFlag::Visible, on); }
  virtual void SetSelected(bool on) { SetFlag(ComponentFlag::Selected, on); }
  virtual void SetRuno(bool on) { SetFlag(ComponentFlag::Runo, on); }
  virtual void SetDirty(bool on) { SetFlag(ComponentFlag::Dirty, on); }
  virtual void SetFlag16(bool on) { SetFlag(ComponentFlag::Flag16, on); }
  virtual void SetFlag32(bool on) { SetFlag(ComponentFlag::Flag32, on); }

  // ---- Properties: the class's table first, then the dynamic ones

  int32_t GetPropertyCount() override;
  FourCC GetPropertyId(int32_t index) override;
  PropertyTypeCode GetPropertyType(FourCC id) override;
  int32_t GetPropertySize(FourCC id, bool largest = false) override;
  bool HasProperty(FourCC id, bool fixedOnly = false) override;
  bool GetProperty(FourCC id, Bytes out) override;
  bool SetProperty(FourCC id, ConstBytes value) override;
  std::span<const PropertyAttribute> GetAttributeTable() override { return {}; }
  bool SkipAttribute(FourCC /*id*/, uint32_t flags) override { return (flags & kAttributeWhileLoading) != 0; }

  /// Adds a dynamic property with its type's default value. False if the id is taken, and for 'quat' and types that
  /// are no plain values.
  bool AddProperty(FourCC id, PropertyTypeCode type);
  bool AddPropertyValue(PropertyValue value, bool replace);
  bool RemoveProperty(FourCC id, bool dropEmptyStore);
  void RemoveAllProperties();

  /// Null before the first dynamic property.
  PropertyStore* GetPropertyStore() const { return store_.get(); }

  /// Marks are pairs of a property id and a code, such as kMarkFromScene. Setting and clearing one always succeed.
  bool MarkProperty(FourCC id, FourCC mark);
  bool UnmarkProperty(FourCC id, FourCC mark);
  bool IsPropertyMarked(FourCC id, FourCC mark) const { return marks_.Find(id, mark); }

  // ---- Multi-valued properties. Any other property is an array of one element.

  bool IsArrayProperty(FourCC id) { return GetArrayElementType(id) != GetPropertyType(id); }
  bool IsFirstArrayIndex(int32_t index) const { return index == 0; }
  virtual int32_t GetArrayElementCount(FourCC id);
  virtual int32_t GetArrayElementSize(FourCC id);
  virtual PropertyTypeCode GetArrayElementType(FourCC id);
  virtual bool GetArrayElement(FourCC id, int32_t index, Bytes out);
  virtual bool SetArrayElement(FourCC id, int32_t index, ConstBytes value);

  /// Answers the count afterwards; 0 if the property cannot be resized.
  virtual int32_t SetArrayElementCount(FourCC id, int32_t count);
  virtual bool AppendArrayElement(FourCC id, ConstBytes value);
  virtual bool RemoveArrayElement(FourCC id, int32_t index);

  // ---- Commands

  /// The entry for callers that know only codes. An override answers its class's commands and passes the rest down,
  /// to end in those of property_commands.h.
  virtual bool DoCommand(Word context, FourCC command, Word param, Word data);

 protected:
  static const PropertyTable& ClassPropertyTable();
  virtual const PropertyTable& GetPropertyTable() const { return ClassPropertyTable(); }

  void OnLastRelease() override { Detach(); }

 private:
  friend class KLRRepository;

  const Property::Elements* FindElements(FourCC id) const;
  PropertyStore& MakeStore();
  void SetKeptByOwner(bool kept);
  void LeaveOwner();

  uint32_t flags_ = static_cast<uint32_t>(ComponentFlag::Visible);
  int32_t id_ = -1;
  int32_t tableIndex_ = -1;
  uint32_t stays_ = 0;
  bool keptByOwner_ = false;
  ComPtr<KLRRepository> owner_;
  String name_;
  std::unique_ptr<PropertyStore> store_;
  PropertyMarkSet marks_;
};

using IKLRComponent = KLRComponentImpl;

/// Declares the component class Derived, with its base class and any further interfaces. The class may declare:
///
///   static constexpr Guid kId = class_id::kMaterial;      so that it is its own interface
///   static constexpr FourCC kTypeCode = "mat_"_cc;        for GetTypeCode and GetInterfaceById
///   static constexpr FourCC kBaseTypeCode = "mat_"_cc;    its repository table
///   static PropertyRows Properties();                     its own properties, made with Row
///
/// What it leaves out is its base's. docs/components.md has a whole example.
template <class Derived, class BaseClass = KLRComponentImpl, class... Interfaces>
class Component : public Implements<Derived, BaseClass, Interfaces...> {
 public:
  static PropertyRows Properties() { return {}; }

  FourCC GetTypeCode() const override { return Derived::kTypeCode; }
  FourCC GetBaseTypeCode() const override { return Derived::kBaseTypeCode; }
  KLRComponentImpl* GetInterfaceById(FourCC code) override {
    return code == Derived::kTypeCode ? this : Base::GetInterfaceById(code);
  }

 protected:
  using Base = BaseClass;
  using Row = PropertiesOf<Derived>;

  static const PropertyTable& ClassPropertyTable() {
    static const PropertyTable table(Derived::Properties(), &Base::ClassPropertyTable());
    return table;
  }
  const PropertyTable& GetPropertyTable() const override { return ClassPropertyTable(); }
};

}  // namespace dioramix
