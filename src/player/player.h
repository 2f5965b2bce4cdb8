#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/component_interfaces.h"
#include "platform/window.h"
#include "player/scene_host.h"

namespace dioramix {

struct PlayerSettings {
  int32_t width = 800;
  int32_t height = 600;
  std::optional<uint32_t> pageColor;  ///< 0xRRGGBB. If set, the scene is drawn over a page and not its back colour.
  std::string title = "Dioramix";
  PageSettings page;
  /// For drawing and for writing pictures; see IDrawingThreads. None leaves the rasterizer's default.
  std::optional<uint32_t> drawingThreads;
  /// Shares out every draw among the drawing threads, however small. For fuzzing, which must meet all of the bands.
  bool everyDrawInBands = false;
};

/// One scene component, connected to a host and shown in a window of the platform: a real one if a desktop back end is
/// set, else one in memory. It runs on the platform's clock, real or virtual.
class Player {
 public:
  /// Under the virtual clock, a tick stands for this long.
  static constexpr uint32_t kTickMilliseconds = 20;

  /// Queues the page's source, if it has one; ticks load it.
  Player(ComPtr<ClassCatalog> classes, PlayerSettings settings);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  SceneHost& GetHost() const { return *host_; }
  IUnknown& GetComponent() const { return *component_; }

  /// The threads that drawing and writing pictures may use; 0 for as many as the processors allow.
  uint32_t GetDrawingThreads() const { return drawingThreads_; }

  /// Whether the user has closed the window.
  bool IsClosed() const { return closed_; }

  /// Delivers what was fetched and the waiting input, gives the component one idle tick, and paints if it asks.
  void Tick();

  /// Ticks, and serves the window until the next frame is due. For the real clock only.
  void PlayFrame();

  /// Ticks for that long by the clock.
  void Play(double seconds);

  /// Ticks until the window is closed.
  void Run();

  /// Ticks, without moving a virtual clock, until downloads, streams and refinement are done. Bounded, since some
  /// scenes never rest; but every scene description that the component has queued arrives first, however many.
  void Settle();

  /// Runs a string command and answers its result. The host hears of what a "LoadKLX" queues.
  std::string Execute(std::string_view command);

  /// Whether a command is running: what is being loaded is then its text, and no file.
  bool IsExecuting() const { return executing_; }

  /// Delivers a mouse, wheel or key message to the view as if the user had made it.
  void SendInput(WindowMessage message);

  /// Paints what is pending and answers the view's picture; null when memory runs out.
  std::shared_ptr<const WindowPixels> GetFrame();

 private:
  int32_t OnWindowMessage(WindowMessage& message);
  void ForwardInput(WindowMessage message);
  void Paint();
  void WaitForNextFrame(uint32_t frameStart);
  uint64_t HashFrame();

  std::optional<uint32_t> pageColor_;
  uint32_t drawingThreads_;
  ComPtr<SceneHost> host_;
  ComPtr<IHostedComponent> component_;
  ComPtr<IDrawTarget> drawTarget_;
  WindowHandle window_ = WindowHandle::None;
  Rect pageArea_;  ///< What has been covered with the bare page.
  uint64_t paintCount_ = 0;
  bool closed_ = false;
  bool executing_ = false;
};

}  // namespace dioramix
