/*
 * Checks how a component puts the settings of an attached provider before its own properties and
 * passes reads and writes through to it. The provider answers messages through a data pointer,
 * whose word carries the question in and the answer out.
 */
#include "component/base_component.h"

#include "component/property_caster.h"
#include "lamp.h"

namespace dioramix {
namespace {

/// Has one property, the rectangle 'cort', at index 0.
class RectProvider : public Implements<RectProvider, IMessageHandler> {
 public:
  bool HandleMessage(Word, MessageKind kind, Word id, Word data) override {
    if (kind == MessageKind::GetRect) return *data.Pointer<Rect>() = rect, true;
    if (kind == MessageKind::SetRect) return rect = *data.Pointer<Rect>(), true;

    uint32_t& word = *data.Pointer<uint32_t>();
    // For this query the word comes in as an index and leaves as an id; for the others below it
    // comes in as an id and leaves as a type or size.
    if (id.Number() == provider_query::kIdAtIndex) return word == 0 && (word = "cort"_cc, true);
    if (word != "cort"_cc) return false;
    word = id.Number() == provider_query::kType ? property_type::kIntRect : sizeof(Rect);
    return true;
  }

  Rect rect;
};

TEST(BaseComponent, ShowsItsProvidersSettingsBeforeItsOwn) {
  // Declared before the component, and so destroyed after it.
  RectProvider provider;
  KLRBaseComponent component;
  EXPECT_EQ(component.GetPropertyCount(), 4);
  component.SetProvider(&provider);
  // The provider takes 13 - 4 = 9 places. It fills only the first, so 1 reads as kNoProperty and
  // the component's own 'name' moves to 9.
  EXPECT_EQ(component.GetPropertyCount(), 13);
  EXPECT_EQ(component.GetPropertyId(0), "cort"_cc);
  EXPECT_EQ(component.GetPropertyId(1), kNoProperty);
  EXPECT_EQ(component.GetPropertyId(9), "name"_cc);

  // An int is not the size of a Rect, so nothing reaches the provider.
  EXPECT_FALSE(component.SetValue("cort"_cc, 1));
  EXPECT_TRUE(component.IsDirty());
  EXPECT_TRUE(SetPropertyFromText(&component, "cort"_cc, "1 2 3 4"));
  EXPECT_EQ(provider.rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(GetPropertyAs<String>(&component, "cort"_cc), "1 2 3 4");
  EXPECT_EQ(GetPropertyAs<bool>(&component, "dirt"_cc), true);
}

}  // namespace
}  // namespace dioramix
