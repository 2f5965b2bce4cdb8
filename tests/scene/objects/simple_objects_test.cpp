/*
 * Builds primitive geometries and whole objects through KLRSimpleObjects and checks what the
 * results carry. A geometry records the parameters it was made from as extra properties, which
 * must not linger when the same geometry is rebuilt as another shape. CreateObject goes further:
 * it adds an instance and a material, names the objects with a running number and files them in
 * the owner repository.
 */
#include "scene/objects/simple_objects.h"

#include <gmock/gmock.h>

#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"

namespace dioramix {
namespace {

TEST(SimpleObjects, RecordsTheParametersOfEachShape) {
  const struct {
    ShapeKind kind;
    const char* name;
    std::vector<FourCC> records;
  } cases[] = {
      {ShapeKind::Sphere, "Sphere", {"res_"_cc}},
      {ShapeKind::Cube, "Cube", {"cbmp"_cc}},
      {ShapeKind::Cylinder, "Cylinder", {"sdeg"_cc, "edeg"_cc, "res_"_cc, "segs"_cc}},
      {ShapeKind::Box, "Box", {"cbmp"_cc}},
      {ShapeKind::Pyramid, "Pyramid", {}},
      {ShapeKind::Cone, "Cone", {"res_"_cc, "segs"_cc}},
      {ShapeKind::Plane, "Plane", {"res_"_cc, "segs"_cc}},
  };
  for (const auto& shape : cases) {
    ComPtr<KLRGeometry3d> geometry;
    ASSERT_TRUE(KLRSimpleObjects().CreateGeometry(shape.kind, geometry)) << shape.name;
    EXPECT_EQ(geometry->GetName().View(), shape.name);
    EXPECT_EQ(geometry->GetShapeKind(), shape.kind);
    EXPECT_TRUE(geometry->IsRuno() && geometry->GetEdgeTable() && geometry->GetBounds().max.x > 0) << shape.name;
    std::vector<FourCC> records;
    // A plain geometry's property count marks where the shape's own records begin, so the loop
    // collects just those.
    for (int32_t i = KLRGeometry3d().GetPropertyCount(); i < geometry->GetPropertyCount(); ++i) {
      records.push_back(geometry->GetPropertyId(i));
    }
    EXPECT_EQ(records, shape.records) << shape.name;
  }
}

TEST(SimpleObjects, RebuildsAUsedGeometryOrLeavesItAlone) {
  KLRSimpleObjects builder;
  builder.SetResolutionSegments(5, 4);
  builder.SetDegrees(30, 300);
  ComPtr<KLRGeometry3d> geometry;
  ASSERT_TRUE(builder.CreateGeometry(ShapeKind::Cylinder, geometry));
  EXPECT_EQ(geometry->GetValue<int32_t>("segs"_cc), 4) << "as given, though a sector has one band";

  builder.SetResolution(0);
  // Both refusals must leave the cylinder as it was, with its 24 faces.
  EXPECT_FALSE(builder.CreateGeometry(ShapeKind::Box, geometry));
  EXPECT_FALSE(builder.CreateGeometry(ShapeKind{999}, geometry));
  EXPECT_EQ(geometry->GetFaceCount(), 24);
  // A plane accepts the resolution of 0 that the box refused, and becomes a geometry without
  // faces.
  ASSERT_TRUE(builder.CreateGeometry(ShapeKind::Plane, geometry));
  EXPECT_EQ(geometry->GetFaceCount(), 0);

  builder.SetResolution(2);
  ASSERT_TRUE(builder.CreateGeometry(ShapeKind::Sphere, geometry));
  // The geometry was a plane before, so normal indices kept from it would be found here.
  EXPECT_THAT(geometry->GetNormalIndices(), testing::IsEmpty());
  EXPECT_EQ(geometry->GetValue<int32_t>("res_"_cc), 2);
  EXPECT_LT(geometry->GetBounds().min.y, -0.99f);
}

TEST(SimpleObjects, NumbersItsObjectsAndFilesThem) {
  KLRRepository repository;
  KLRSimpleObjects builder;
  builder.SetOwner(&repository);
  ComPtr<KLRInstance3d> instance;
  // There is nothing to build for this kind. The failed call must not use up a number either, as
  // the next object is still Simple_0.
  EXPECT_FALSE(builder.CreateObject(ShapeKind::Mesh, instance));
  EXPECT_EQ(instance, nullptr);

  const Matrix34 doubled(2);
  ASSERT_TRUE(builder.CreateObject(ShapeKind::Cube, instance, &doubled));
  EXPECT_EQ(repository.FindByName<KLRInstance3d>("Simple_0"), instance.Get());
  EXPECT_EQ(instance->GetLocalMatrix(), doubled);
  EXPECT_TRUE(instance->GetMaterial(0)->IsRuno());

  const auto material = MakeObject<KLRMaterial>();
  // The instance passed in is used again and keeps its name, while its geometry is made anew under
  // the next number. The caller's material is taken without being flagged the way the builder's
  // own material is.
  ASSERT_TRUE(builder.CreateObject(ShapeKind::Cone, instance, nullptr, material.Get()));
  EXPECT_EQ(instance->GetName().View(), "Simple_0");
  EXPECT_EQ(repository.FindByName<KLRGeometry3d>("KLRSimple_1"), instance->GetGeometry());
  EXPECT_FALSE(instance->GetMaterial(0)->IsRuno());
  repository.Clear();
}

}  // namespace
}  // namespace dioramix
