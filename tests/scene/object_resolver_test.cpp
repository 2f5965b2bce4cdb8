/*
 * Checks how textual paths lead to objects of a small scene, how properties are read and written
 * through such paths, and in which order the time tree is walked. The fixture builds the tree
 * drawn below and keeps pointers to the objects that the tests expect; Find resolves one path, and
 * the result is compared by identity. Some names occur more than once on purpose, three times
 * Wheel and twice Paint, so that the object found tells in which order the resolver searched.
 */
#include "scene/object_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "component/class_registry.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "scene/time_tree_iterator.h"

namespace dioramix {
namespace {

///   Car (Hull, Paint with Decal and Shine)     Clock
///     Axle                                       Intro
///       Hub                                        Spin -> Car
///         Wheel                                  Outro
///     Spares
///       Wheel
///       Wheel
///   Paint (Label)
class ObjectResolverTest : public testing::Test {
 protected:
  // The order in which objects are added decides what the indexed paths mean. Car, Axle, Hub and
  // its Wheel come first, so that Wheel is KLRInstance[3]; directly under the root only Car and
  // Paint stand, so there index 1 is Paint.
  ObjectResolverTest() {
    scene_->SetRepository(repository_.Get());
    car_ = AddInstance(*scene_->GetRootInstance(), "Car");
    deepWheel_ = AddInstance(*AddInstance(*AddInstance(*car_, "Axle"), "Hub"), "Wheel");
    KLRInstance3d* spares = AddInstance(*car_, "Spares");
    spareWheel_ = AddInstance(*spares, "Wheel");
    AddInstance(*spares, "Wheel");
    namesake_ = AddInstance(*scene_->GetRootInstance(), "Paint");
    namesake_->SetLayer2d(Add<KLRInstance2d>("Label"));

    car_->SetGeometry(Add<KLRGeometry3d>("Hull"));
    paint_ = Add<KLRMaterial>("Paint");
    paint_->SetDiffuseTexture(Add<KLRTexture>("Decal"));
    paint_->SetLightTexture(Add<KLRTexture>("Shine"));
    car_->SetMaterial(0, paint_);

    clock_ = AddTime(nullptr, class_id::kTimeBase, "Clock");
    spin_ = AddTime(AddTime(clock_, class_id::kTimeBase, "Intro"), class_id::kBaseAnimator, "Spin");
    // This link, and not a parent, is what lets a path go from the time tree over to Car.
    AsAnimator(spin_)->AddTarget(car_, "rot_"_cc);
    AddTime(clock_, class_id::kTimeBase, "Outro");
  }

  // Both are emptied while all members still exist. After this body the members go in reverse
  // order of declaration, scene_ before repository_.
  ~ObjectResolverTest() override {
    scene_->ResetScene();
    repository_->Clear();
  }

  // Names the object and gives it to the repository. The pointer returned does not keep the object
  // alive, and the ComPtr of the default argument ends with the calling expression.
  template <class T>
  T* Add(std::string_view name, const ComPtr<T>& object = MakeObject<T>()) {
    object->SetName(name);
    object->SetOwner(repository_.Get());
    return object.Get();
  }

  KLRInstance3d* AddInstance(KLRInstance3d& parent, std::string_view name) {
    auto* instance = Add<KLRInstance3d>(name);
    parent.AppendChild(instance);
    return instance;
  }

  // A null parent leaves the element as the root of a tree of its own, as for Clock.
  IKLRTimeBase* AddTime(IKLRTimeBase* parent, const Guid& classId, std::string_view name) {
    IKLRTimeBase* element = Add(name, CreateLibraryObject<IKLRTimeBase>(classId));
    if (parent) parent->AddChild(element);
    return element;
  }

  // The reference that the resolver answers is dropped here, so the pointer is fit for comparing
  // with objects that the fixture keeps.
  IKLRComponent* Find(std::string_view path, IKLRComponent* context = nullptr) const {
    return ResolveObjectPath(scene_.Get(), path, context).Get();
  }

  ComPtr<KLRRepository> repository_ = MakeObject<KLRRepository>();
  ComPtr<KLRScene> scene_ = MakeObject<KLRScene>();
  KLRInstance3d* car_;
  KLRInstance3d* deepWheel_;
  KLRInstance3d* spareWheel_;
  KLRInstance3d* namesake_;
  KLRMaterial* paint_;
  IKLRTimeBase* clock_;
  IKLRTimeBase* spin_;
};

TEST_F(ObjectResolverTest, FindsEveryFormOfPath) {
  // A dot goes one step, a star searches below. KLRScene*Wheel gives the Wheel under Spares, three
  // levels down, before the one under Hub, four levels down, though the latter was added first;
  // KLRScene*Axle*Wheel gets to the deeper one. A bare Paint is the instance, and a class name in
  // front picks the material. KLRTexture[1] of the material is Shine, as the light texture follows
  // the diffuse one.
  const std::pair<std::string_view, IKLRComponent*> cases[] = {
      {"Car", car_},
      {".Car", car_},
      {"Paint", namesake_},
      {"KLRMaterial.Paint", paint_},
      {"LayerData.Label", namesake_->GetLayer2d()},
      {"KLRScene", scene_.Get()},
      {"KLRCamera", scene_.Get()},
      {"BackBuffer", scene_->GetBackBuffer()},
      {"KLRTexture.BackBuffer", scene_->GetBackBuffer()},
      {"KLRInstance[ 3 ]", deepWheel_},
      {"KLRInstance[0].KLRMaterial[0].KLRTexture[1]", paint_->GetLightTexture()},
      {"KLRScene.KLRInstance[1]", namesake_},
      {"KLRScene.Car.Axle.Hub.Wheel", deepWheel_},
      {"*Car", car_},
      {"KLRScene*Wheel", spareWheel_},
      {"KLRScene*Axle*Wheel", deepWheel_},
      {"KLRScene*Decal", paint_->GetDiffuseTexture()},
      {"KLRScene*Paint", paint_},
      {"KLRScene*KLRInstance.Paint", namesake_},
      {"KLRScene.KLRMaterial.Paint", namesake_},
      {"Car.KLRGeometry", car_->GetGeometry()},
      {"Car.KLRGeometry[0]", car_->GetGeometry()},
      {"Car.KLRMaterial", paint_},
      {"Car.KLRDiffTexture", paint_->GetDiffuseTexture()},
      {"Car.Paint.Shine", paint_->GetLightTexture()},
      {"KLRAnimator.Spin", spin_},
      {"Clock*Spin", spin_},
      {"Clock.KLRTimeElem[0].Spin", spin_},
      {"Clock.Intro.Car", car_},
      {"KLRAnimator[2]*Car", car_},
  };
  for (const auto& [path, expected] : cases) {
    // Without this, a path that leads nowhere would match an expected object that was null itself.
    ASSERT_NE(expected, nullptr) << path;
    EXPECT_EQ(Find(path), expected) << path;
  }
}

TEST_F(ObjectResolverTest, RefusesMalformedPathsAndMisses) {
  // Besides broken syntax, these are paths that read well and still miss: names in another letter
  // case, an index past the end, and a dot that would have to skip a level, as in Car.Wheel or
  // Clock.Spin. An index belongs to a class name, so Car[0] is refused.
  for (const std::string_view path : {"",
                                      ".",
                                      "*",
                                      "Car.",
                                      "Car..Axle",
                                      "Car.*Axle",
                                      "[1]",
                                      "Car[0]",
                                      "KLRInstance[]",
                                      "KLRInstance[x]",
                                      "KLRInstance[-1]",
                                      "KLRInstance[1",
                                      "KLRInstance[0]x",
                                      "KLRInstance[0][0]",
                                      "KLRInstance[0].",
                                      "KLRInstance[99]",
                                      "car",
                                      "Car.Wheel",
                                      "*Wheel",
                                      "KLRInstance[0]*Wheel",
                                      "KLRRepository.Car",
                                      "KLRPanorama",
                                      "KLRGeometry.Car",
                                      "Car.KLRGeometry[1]",
                                      "Car.KLRScene.Car",
                                      "Paint.LayerData.Label",
                                      "KLRMaterial[0].KLRMaterial.Paint",
                                      "Clock.Spin"}) {
    EXPECT_EQ(Find(path), nullptr) << path;
  }
  // Without a scene both the plain and the searching form give an empty result.
  EXPECT_FALSE(ResolveObjectPath(nullptr, "Car") || ResolveObjectPath(nullptr, "*Car"));
}

TEST_F(ObjectResolverTest, ThePanoramaComesBeforeTheTree) {
  // It has the name of the instance in the tree, so that KLRScene.Car could mean either.
  auto* panorama = Add<KLRInstance3d>("Car");
  scene_->SetPanorama(panorama);
  for (const std::string_view path : {"KLRPanorama", "KLRPanorama.Car", "KLRScene.Car"}) {
    EXPECT_EQ(Find(path), panorama) << path;
  }
}

TEST_F(ObjectResolverTest, GoesOnFromTheLastObjectReached) {
  const auto resolver = MakeObjectResolver(scene_.Get());
  // The path fails at its last step, having reached Spares. There is no result, but the resolver
  // stays at Spares, and the next path, Wheel, is looked up from there.
  EXPECT_FALSE(resolver->Resolve("Car.Spares.Nothing"));
  EXPECT_EQ(resolver->GetResult(), nullptr);
  EXPECT_TRUE(resolver->Resolve("Wheel"));
  EXPECT_EQ(resolver->GetResult(), spareWheel_);
  // A context does the same for a single call: the index counts the textures of this material.
  EXPECT_EQ(Find("KLRTexture[0]", paint_), paint_->GetDiffuseTexture());
}

TEST_F(ObjectResolverTest, ReadsAndWritesPropertiesByPath) {
  // Written by one path and property name and read back by another pair, which must lead to the
  // same value.
  EXPECT_TRUE(SetObjectPropertyFromText(scene_.Get(), "Car.Axle", "opacity", "0.25"));
  EXPECT_EQ(GetObjectPropertyAsText(scene_.Get(), "Axle", "opac"), String("0.25"));
  EXPECT_FALSE(SetObjectPropertyFromText(scene_.Get(), "Nothing", "opac", "1"));
  EXPECT_FALSE(SetObjectPropertyFromText(scene_.Get(), "Car", "", "1", "klr_rect"));
  EXPECT_FALSE(GetObjectPropertyAsText(scene_.Get(), "Car", "geom"));
}

TEST_F(ObjectResolverTest, TimeIteratorVisitsParentsFirst) {
  std::string visits;
  KLRTimeTreeIterator it(clock_);
  // Next answers null at the end. The root itself is never visited, so GetParent, which belongs to
  // the element just answered, has a parent to give each time.
  while (const IKLRTimeBase* element = it.Next()) {
    visits += it.GetParent()->GetName().Str() + ">" + element->GetName().Str() + " ";
  }
  EXPECT_EQ(visits, "Clock>Intro Intro>Spin Clock>Outro ");
}

}  // namespace
}  // namespace dioramix
