/*
 * Loads a picture through a reader and copies it, as it grows, into the target textures. Open only
 * notes the path and finds out whether a reader can be had; the first Tick after that, once
 * playing_ is set, creates and connects it. Each later Tick copies a frame if its serial is new.
 * When the loading completes or fails, Finish closes the reader and stops the stream but keeps the
 * targets, by which KLRImageStreamServer tells a finished stream from a free one.
 */
#include "media/image_stream.h"

#include "component/host_services.h"
#include "imaging/pixel_canvas.h"
#include "media/stream_support.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr std::string_view kDefaultName = "KLRImageStream";

// The message that carries 'eart' to a reader.
constexpr MessageKind kReaderMessage{0};
constexpr uint32_t kReaderOptionId = 0x400;

// The source's low byte moves to the top and the colour below stays: source 0x00112233 over
// 0xFFAABBCC gives 0x33AABBCC.
constexpr uint32_t AlphaFromSourceOp(uint32_t source, uint32_t destination) {
  return (destination & kRgbMask) | source << 24;
}

}  // namespace

PropertyRows KLRImageStream::Properties() {
  return {
      Row::Value<bool>("?str"_cc, &Self::IsActive, nullptr),
      Row::Text("Path"_cc, &Self::GetPath, &Self::Open),
      Row::Value<int32_t>(
          "eart"_cc, [](Self& self) { return self.settings_.readerOption; },
          [](Self& self, int32_t option) { self.settings_.readerOption = option; }),
  };
}

IKLRComponent* KLRImageStream::GetInterfaceById(FourCC code) {
  return code == "itis"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRImageStream::DoCommand(Word context, FourCC command, Word param, Word data) {
  switch (command) {
    case "isok"_cc: return IsRunning();
    case "load"_cc: return param.Pointer<const float>() && Tick(nullptr, *param.Pointer<const float>());
    case "path"_cc:
      ResetStream();
      // Must follow ResetStream, which puts all settings back to their defaults. The reset also
      // drops the targets, so 'txtr' has to come after 'path'.
      SetUseAsAlpha(!data.IsNull());
      Open(SafeView(param.Pointer<const char>()));
      return true;
    case "rese"_cc: ResetStream(); return true;
    case "txtr"_cc: return AddTarget(As<IKLRComponent>(param.Pointer<IUnknown>()), 0);
    default: return Base::DoCommand(context, command, param, data);
  }
}

ResultCode KLRImageStream::SetServices(IHostServices* services) {
  Base::SetServices(services);
  SetScene(GetSceneService<KLRScene>(services, KLRScene::kServiceId).Get());
  return !services || scene_.Get() ? kOk : kNotFound;
}

void KLRImageStream::SetScene(KLRScene* scene) { scene_ = scene; }

bool KLRImageStream::AddTargetTexture(KLRTexture& texture) { return AddTarget(&texture, 0); }

// ---- Opening and closing

bool KLRImageStream::Open(std::string_view path) {
  // A serial left from the last picture could equal that of a new frame, which CopyFrame would
  // then skip.
  serial_ = 0;
  readerRefused_ = false;
  createPending_ = active_ = services_ && SetPath(path);
  if (!active_) return false;

  // This reader is only a probe and is dropped at once; CreateReader makes the one that is used.
  playing_ = services_->Create<IMediaSource>(kJpegReaderClassId) != nullptr;
  readerRefused_ = !playing_ && Failed(services_->RequestClassById(kJpegReaderClassId, MakeReaderCallback().Get()));
  if (readerRefused_) return false;
  lastUpdate_ = kNeverUpdated;
  return true;
}

void KLRImageStream::ResetStream() {
  Close();
  serial_ = 0;
  settings_ = {};
  createPending_ = false;
  lastUpdate_ = kNeverUpdated;
  ClearTargets();
}

void KLRImageStream::CloseStream() {
  // Disconnect comes first, while reader_ still holds the source that was connected.
  Disconnect();
  reader_.Reset();
}

void KLRImageStream::Finish() {
  Close();
  SetRunning(false);
}

bool KLRImageStream::CreateReader() {
  Close();
  reader_ = services_ ? services_->Create<IMediaSource>(kJpegReaderPath) : nullptr;
  if (!reader_) return false;

  SendReaderOption();
  // Cleared only once there is a reader. The option, the allocator and the codec are all in place
  // before Connect.
  createPending_ = false;
  active_ = true;
  reader_->SetFrameAllocator(*MakeObject<KLRFrameAllocator>(/*powerOfTwo=*/!IsFixedSize()));
  AttachCodec();
  return Connect(*reader_);
}

void KLRImageStream::SendReaderOption() {
  const ComPtr<IMessageHandler> handler = Query<IMessageHandler>(reader_);
  KLRScene* scene = scene_.Get();
  if (!handler || !scene) return;

  int32_t& option = settings_.readerOption;
  // The scene's value is stored through the reference: with -1 here and 3 in the scene, the option
  // becomes 3 and the scene is not asked again until a reset or a new negative value. If the scene
  // has none, the negative value is sent.
  if (option < 0) option = scene->GetValue<int32_t>("eart"_cc).value_or(option);
  handler->HandleMessage(static_cast<IUnknown*>(this), kReaderMessage, kReaderOptionId, option);
}

void KLRImageStream::AttachCodec() {
  const ComPtr<IImageFrames2> user = Query<IImageFrames2>(reader_);
  const auto codecClass = user ? services_->Create<IStreamCodecClass>(IStreamCodecClass::kId) : nullptr;
  // The codec is optional: without it the stream goes on with what the reader does by itself.
  if (!codecClass) return;

  if (const auto options = Query<IImageFrames3>(codecClass)) options->SetOption(GetCodecOption());
  codec_ = codecClass->GetCodec();
  if (codec_) user->SetCodec(*codec_);
}

// ---- Playing

bool KLRImageStream::Tick(IRasterDevice* device, float parentTime) {
  if (IsStopped() || GetTargetCount() == 0 || !playing_) return false;

  const bool created = !createPending_ || CreateReader();
  // Read before the frame is taken. Should loading end just after this, the stream stays open for
  // another tick, which can still copy the last frame.
  const bool complete = created && progress_ && progress_->IsComplete();
  if (!created || (progress_ && progress_->HasFailed())) {
    Finish();
    // The flag still holds what the previous tick answered.
    return TestFlag(TimeFlag::Animated);
  }

  // The copy has to come before Finish, which releases the reader and its frames.
  const bool changed = reader_ && TakeUpdate(parentTime, complete) && CopyFrame();
  if (complete) {
    PostEvent(kLoadDone, kDefaultName);
    PostEvent(kAnimationDone, kDefaultName);
    Finish();
  }
  SetFlag(TimeFlag::Animated, changed);
  TickChildren(device, parentTime);
  if (changed) MarkSceneChanged();
  return changed;
}

bool KLRImageStream::CopyFrame() {
  const uint32_t serial = reader_->GetSerial();
  if (serial == serial_) return false;
  // Noted even if there turns out to be no frame, so the reader is not asked again until its
  // serial moves.
  serial_ = serial;
  const KLRStreamFrame* frame = reader_->GetFrame();
  if (!frame) return false;

  bool changed = false;
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    if (KLRTexture* texture = GetTargetAs<KLRTexture>(i)) changed |= CopyInto(*texture, *frame);
  }
  // The frame is handed back only after every target has been copied from it.
  reader_->FrameDone();
  return changed;
}

bool KLRImageStream::CopyInto(KLRTexture& texture, const KLRStreamFrame& frame) const {
  const bool lightMap = IsFixedSize() || texture.TestFlag(TextureFlag::LightMap);
  const bool stretched = lightMap || !texture.TestFlag(TextureFlag::SizeFromImage);
  // A 100 x 80 picture is stretched over the whole of a 256 x 256 texture. With SizeFromImage it
  // keeps its 100 x 80, on a surface as large as the frame's bitmap, which may exceed the picture;
  // the image rectangle set below then tells the used part.
  const Rect size = lightMap    ? Rect::FromSize(kStreamedLightMapSide, kStreamedLightMapSide)
                    : stretched ? texture.GetRect()
                                : frame.bitmap.GetRect();
  texture.SetFlag(TextureFlag::UpsideDown, true);
  const SurfaceDesc* surface = RequireSurface(texture, size.Width(), size.Height(), kAlphaMask);
  if (!surface) return false;

  PixelCanvas canvas;
  // Colour and alpha may come from two streams into one texture, so each kind of copy leaves the
  // other's channels as they are.
  if (IsUseAsAlpha()) {
    canvas.SetPixelOp(AlphaFromSourceOp);
    NoteStreamedAlpha(texture);
  } else {
    if (texture.TestFlag(TextureFlag::HasAlpha)) canvas.SetPixelOp(KeepDestAlphaOp);
    texture.SetFlag(TextureFlag::ColorStreamed, true);
  }

  const SurfaceDesc picture = frame.GetPicture();
  const Rect area = stretched ? size : picture.GetBounds();
  canvas.Blit(*surface, area, picture, std::nullopt, /*smooth=*/true);
  texture.SetImageRect(area);
  texture.SetDirty(true);
  return true;
}

}  // namespace dioramix
