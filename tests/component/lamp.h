/*
 * Supplies the sample component that the component tests share. Its table ties ids to fields,
 * getters and setters, so a test can change a property through the generic interface and look at
 * the public field, or the other way round. Writing a field directly skips the checks of its
 * setter.
 */
#pragma once

#include <gtest/gtest.h>

#include "component/component.h"
#include "component/component_ref.h"
#include "component/host_interfaces.h"
#include "support/leak_checked_test.h"

namespace dioramix {

/// A component with a row of every kind.
class Lamp : public Component<Lamp> {
 public:
  static constexpr Guid kId{"11111111-2222-3333-4444-555555555555"};
  static constexpr FourCC kTypeCode = "lamp"_cc;
  // Classes derived from Lamp inherit this and so report 'lamp' as their base unless they declare
  // their own.
  static constexpr FourCC kBaseTypeCode = kTypeCode;

  enum class Mode { Off, Dim, Bright };

  // 'rot_' and 'rrot' have the same type but hold degrees and radians. 'mode' is exposed as an
  // integer, so writing 2 selects Bright.
  static PropertyRows Properties() {
    return {
        Row::Value<float>("watt"_cc, &Self::power, &Self::SetPower),
        Row::Value<Point3>("rot_"_cc, &Self::degrees),
        Row::Value<Point3>("rrot"_cc, &Self::radians).Unlisted(),
        Row::Value<int32_t>("mode"_cc, &Self::mode),
        Row::Value<Matrix34>(
            "mx34"_cc, [](Self&) { return Matrix34::Identity(); }, nullptr)
            .Hidden(),
        Row::Value<void*>("user"_cc, &Self::userData).Unlisted(),
        Row::Text("file"_cc, &Self::file).WithType(property_type::kPath),
        Row::Object<Lamp>("next"_cc, &Self::GetNext, [](Self& self, Lamp* lamp) { return self.next.Set(lamp); }),
        Row::Command("off_"_cc, [](Self& self) { self.power = 0; }),
        Row::Array<IUnknown*>(
            "chld"_cc, {.count = [](Self& self) { return self.children.GetCount(); },
                        .get = &Self::GetChild,
                        .resize = [](Self& self, int32_t count) { self.children.SetCount(count); },
                        .append = [](Self& self, IUnknown* child) { return self.children.Append(As<Lamp>(child)); },
                        .remove = [](Self& self, int32_t index) { return self.children.RemoveAt(index); }}),
    };
  }

  // Refuses negative numbers, and NaN too since it fails the comparison; power then keeps its old
  // value.
  bool SetPower(float watts) { return watts >= 0 && (power = watts, true); }
  Lamp* GetNext() const { return next.Get(); }
  Lamp* GetChild(int32_t index) const { return children.Get(index); }

  // Drops the references to other lamps, which lets lamps that link to each other be freed.
  void ReleaseLinks() override {
    next.Release();
    children.Clear();
  }

  // Tests count on this default of 40.
  float power = 40;
  Point3 degrees;
  Point3 radians;
  Mode mode = Mode::Dim;
  void* userData = nullptr;
  String file;
  ComponentRef<Lamp> next;
  ComponentRefList<Lamp> children;
};

}  // namespace dioramix
