/*
 * Loads transform elements into one instance and checks the resulting matrix, mostly by sending a
 * point through it. The parts of a transform are combined in a fixed order, whatever their order
 * in the text. Separate transform elements either replace the matrix or add to it.
 */
#include "../loader_fixture.h"

namespace dioramix::testing {
namespace {

using TransformReader = LoaderFixture;

TEST_F(TransformReader, ComposesItsPartsInAFixedOrder) {
  struct Case {
    const char* commands;
    Point3 image;  ///< Of the point (1, 2, 3).
    const char* error = nullptr;
  };
  // Scaling comes first, then rotation, then translation. In the third case (1, 2, 3) is doubled
  // to (2, 4, 6), turned by 90 degrees about y to (6, 4, -2) and moved to (7, 4, -2). Orient is in
  // radians and replaces an earlier Rotate, but an incomplete Rotate leaves the Orient standing.
  const Case cases[] = {
      {"", {1, 2, 3}},
      {"<Translate x='1' y='0' z='0'/><Scale x='2' y='2' z='3'/>", {3, 4, 9}},
      {"<Position x='1' y='0' z='0'/><Rotate x='0' y='90' z='0'/><Scale Uniform='2'/>", {7, 4, -2}},
      {"<Rotate x='45' y='0' z='0'/><Orient x='0' y='1.5707964' z='0'/>", {3, 2, -1}},
      {"<Shear xy='1' yz='0' xz='2'/>", {9, 2, 3}},
      {"<Scale x='2' y='2'/><Scale x='5'/>", {1, 2, 3}},
      {"<Orient x='0' y='0' z='1.5707964'/><Rotate x='0' y='0'/>", {-2, 1, 3}, "rotation is not fully specified"},
      {"<Translate x='1'/>", {2, 2, 3}, "position is not fully specified"},
      {"<Scale x='2' y='2' w='2'/>", {2, 4, 3}, "scale is not fully specified"},
      {"<Shear/>", {1, 2, 3}, "shear is not fully specified"},
      {"<Skew/><Scale Uniform='3'/>", {3, 6, 9}, "unknown transformation command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    // The cases reuse the instance A, so a transform that did not replace the matrix of the case
    // before would spoil the next result.
    EXPECT_EQ(Load(std::string("<KLRInstance Name='A'><Transform>") + c.commands + "</Transform></KLRInstance>"),
              c.error ? Line(c.error) : "");
    EXPECT_THAT(Find("A")->GetLocalMatrix().TransformPoint({1, 2, 3}), IsPoint(c.image.x, c.image.y, c.image.z));
  }
}

TEST_F(TransformReader, TypeAndIdentityChooseWhatIsReplaced) {
  EXPECT_EQ(Load("<KLRInstance Name='A'><Transform><Translate x='1' y='0' z='0'/></Transform>"
                 "<Transform Identity='0' Type='current'><Scale Uniform='3'/></Transform>"
                 "<Transform Type='reset'><Shear/></Transform><Transform Type='odd'><Odd/></Transform></KLRInstance>"),
            Line("shear is not fully specified"));
  // The second element multiplies the present matrix, so the offset of 1 grows to 3. The reset
  // with the incomplete shear leaves that matrix in place, and the element of unknown type is
  // skipped without a look at its contents.
  EXPECT_THAT(Find("A")->GetLocalMatrix().Translation(), IsPoint(3, 0, 0));
}

}  // namespace
}  // namespace dioramix::testing
