/*
 * Checks how names are derived from paths and how streams are opened for meshes and textures.
 * Streams become time children of the scene, and the textures or instances they feed are their
 * targets. Counting both tells whether a stream was shared or opened anew.
 */
#include "loader/readers/stream_paths.h"

#include "../loader_fixture.h"
#include "scene/image_stream_interface.h"

namespace dioramix::testing {
namespace {

using StreamPaths = LoaderFixture;

TEST_F(StreamPaths, NamesComeFromTheFileName) {
  const auto name = [](std::string_view text) {
    const FilePath path(text);
    return DeriveNameFromPath(nullptr, &path)->name.Str();
  };
  // Both kinds of slash separate folders, and the dot of the file name becomes an underscore. Dots
  // in a folder's name do not matter.
  EXPECT_EQ(name("maps\\pano.jpg"), "pano_jpg");
  EXPECT_EQ(name("a.b/readme"), "readme");
  EXPECT_EQ(name("maps/"), "");
}

TEST_F(StreamPaths, AMeshStreamGetsAnInstanceAndTargetsItOnce) {
  ASSERT_TRUE(OpenMeshStream("http://example.org/a.b.mesh", *scene, nullptr, nullptr));
  IKLRTimeBase* stream = Find<IKLRTimeBase>("a.b");
  ASSERT_NE(stream, nullptr);
  // Given the existing stream and instance, the call swaps the path. The instance is a target
  // already and must not be added twice.
  EXPECT_TRUE(OpenMeshStream("http://example.org/c.mesh", *scene, stream, Find("a.b")));

  EXPECT_EQ(Tree(), "a.b");
  EXPECT_EQ(AsAnimator(stream)->GetTargetCount(), 1);
  EXPECT_EQ(stream->GetTextValue("path"_cc), "http://example.org/c.mesh");
}

TEST_F(StreamPaths, TexturesOfOneFileShareAStreamWithinALoad) {
  Load(
      "<KLRTextureMap Path='a.jpg'/><KLRTextureMap Path='a.jpg' PreAnimator='1'/>"
      "<KLRMaterial><KLRTextureMap Type='Light' Path='a.jpg'/></KLRMaterial><KLRTextureMap Path='a.jpg'/>");
  LoadText("<KLRTextureMap Path='a.jpg'/>");

  std::string streams;
  for (int32_t i = 0; i < scene->GetTimeChildCount(); ++i) {
    IKLRTimeBase* stream = scene->GetTimeChild(i);
    EXPECT_TRUE(stream->IsRunning());
    EXPECT_EQ(stream->TestFlag(TimeFlag::PreAnimator), i == 0);
    streams += std::to_string(AsAnimator(stream)->GetTargetCount());
    streams += As<IKLRImageStream>(stream)->IsFixedSize() ? " light, " : " plain, ";
  }
  // The second texture joins the first stream and makes it a pre-animator. The light texture needs
  // a stream of its own, which the fourth texture then joins. The second load shares nothing with
  // the first and opens a third stream.
  EXPECT_EQ(streams, "2 plain, 2 light, 1 plain, ");
}

TEST_F(StreamPaths, ClearingTheSceneDropsTheStreamsOfItsTextures) {
  Load("<KLRTextureMap Path='a.jpg'/><ClearScene/><KLRPanorama Path='a.jpg' Texture='Sky'/>");
  // The panorama uses the same file but opens a new stream, as the one before it went with the
  // cleared scene.
  EXPECT_EQ(scene->GetTimeChildCount(), 1);
  EXPECT_EQ(scene->GetPanorama()->GetMaterial(0)->GetDiffuseTexture()->GetName(), "Sky");
}

}  // namespace
}  // namespace dioramix::testing
