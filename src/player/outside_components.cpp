/*
 * Builds the table that ties class names, with a class id where one is given, to the functions
 * that create the objects.
 */
#include "player/outside_components.h"

#include "imaging/bitmap_surface.h"
#include "media/mesh_reader_interfaces.h"
#include "outside/jpeg/jpeg_reader.h"
#include "outside/klz/klz_decompressor.h"
#include "outside/mesh/gltf_reader.h"
#include "outside/normals/smooth_normals.h"
#include "outside/rasterizer/rasterizer.h"
#include "outside/streaming/data_source.h"
#include "outside/streaming/stream_codec.h"
#include "outside/tracking/tracking_recorder.h"

namespace dioramix {

// Each plain rasterizer name and its MMX counterpart share one creator, so a caller gets the same
// implementation under either name. Entries with empty braces carry no id of their own. The table
// is built anew on each call, and it holds functions, so listing a class creates no object.
std::vector<ClassCatalog::Entry> ListOutsideClasses() {
  return {
      {"IRasterizer", {}, CreateObject<BitmapSurface>},
      {"IRasterizerMMX", {}, CreateObject<BitmapSurface>},
      {"IRasterizer3d", {}, CreateRasterizer3d},
      {"IRasterizerMMX3d", {}, CreateRasterizer3d},
      {"IDataTracking", {}, CreateObject<TrackingRecorder>},
      {"Classes/Kalore/NormalGenerator", {}, CreateNormalGenerator},
      {"Classes/Tools/Decompressor", ISceneDecompressor::kId, CreateKlzDecompressor},
      {std::string(kJpegReaderPath), kJpegReaderClassId, CreateJpegReader},
      {std::string(IKlr3Reader::kClassPath), {}, CreateGltfReader},
      {"Classes/Tools/StreamDataSource", IStreamDataSource::kId, CreateStreamDataSource},
      {"Classes/Tools/StreamCodec", IStreamCodecClass::kId, CreateObject<StreamCodec>},
  };
}

}  // namespace dioramix
