// The game window's picture: its layer manager, the composite, back and particle-free surfaces, the freeze
// byte, and the layer tick and software composition that the frame thread drives.
//
// The window derives from it and joins presentation by overriding Present, which shows a rectangle of
// backSurface in the window; without a window the composed picture stays in backSurface.
//
// Threads: the frame thread ticks and composes under the engine lock; the engine thread replaces the layer
// manager (under the lock) and changes the scene. drawStopped, suspended and destroyed are read by the
// frame thread while other threads write them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "graphics/surface.h"
#include "platform/window.h"

namespace graphics {

class GamePicture : public FrameClient {
 public:
  // A new, empty layer manager; no surfaces yet.
  GamePicture();
  ~GamePicture() override;
  GamePicture(const GamePicture&) = delete;
  GamePicture& operator=(const GamePicture&) = delete;

  // The three pictures as 32-bit surfaces of the client size; the composite and back pictures white.
  [[nodiscard]] bool CreatePictureSurfaces(int width, int height);

  // Nothing once destroyed (false); otherwise the manager's tick, and true also while the dirty rectangle
  // is not empty, and with the accelerated renderer while a frame capture or a full-screen switch waits. A full redraw asked for (RequestFullRedraw) makes the whole picture dirty first.
  bool TickLayers(uint32_t elapsed) override;
  // False once destroyed. The display device applies a full-screen request first; then nothing while
  // frozen (drawStopped) or suspended (false). Otherwise takes and empties the dirty rectangle, composes
  // it into compositeSurface (leaving out the particle layers while transitions are off and particles
  // run), copies it into backSurface, waits for the vertical blank when the settings ask for it, and
  // presents it. With the accelerated renderer the whole stack is rendered, read back into compositeSurface
  // and presented whole the same way. A call
  // while another is composing returns true at once. Takes the engine lock.
  bool ComposeAndPresent() override;
  // The whole picture is composed and presented again at the next frame, which is started now. For the
  // UI thread, which never waits for the engine lock: the frame thread makes the picture dirty under it.
  void RequestFullRedraw();
  // The same; named for the callers that want the picture redrawn now.
  bool RedrawLocked();
  // Under the engine lock, the layers composed into compositeSurface over the rectangle (clipped), on the
  // picture's white; nothing is presented. The transitions compose their new picture this way.
  void ComposeAreaLocked(const platform::Rect& rect);
  // Puts a new, empty layer manager in place; the old one and its layers are torn down under the engine
  // lock, so the frame thread never meets a manager being freed. Returns the new one.
  GraphicLayerManager& ReplaceLayerManager();

  // DrawStop's preparation of a crossfade over running particles: the particle layers' coverage masks and
  // the picture without them, composed into particleFreeSurface (GraphicLayerManager::
  // ComposeParticleFreePicture). It becomes the picture of the freeze that Freeze starts next.
  void ComposeParticleFreePicture();
  // DrawStop's freeze: drawStopped := 1, under the engine lock. With `particleFreeComposed` the picture
  // that ComposeParticleFreePicture made just before belongs to this freeze; otherwise there is none.
  void Freeze(bool particleFreeComposed);
  // Freezes the picture (drawStopped := 1) or lets it run again (0) under the engine lock: once a freeze
  // has been set no frame is under way, so the picture stays as last presented until it is cleared. A
  // freeze already in force keeps its particle-free picture.
  void SetDrawStopped(bool stopped);
  // The picture without particle layers of the freeze in force: null unless the freeze was started by a
  // DrawStop that composed it and no picture has been composed unfrozen since. Read and use it under the
  // engine lock.
  const Surface* ParticleFreePicture() const;

  // Where presentation joins: shows the rectangle of backSurface in the window. Called under the engine
  // lock, so it hands the picture on and never waits for another thread. Here: nothing.
  virtual void Present(const platform::Rect& rect);

  Surface backSurface;          // the picture as last presented
  Surface compositeSurface;     // the target of composition
  Surface particleFreeSurface;  // the frozen picture without its particle layers (see ParticleFreePicture)
  // The display list; replaced by each pass of the title loop. Never null.
  std::unique_ptr<GraphicLayerManager> layerManager;
  std::atomic<uint8_t> drawStopped{0};  // the picture is frozen: nothing is composed or presented
  std::atomic<uint8_t> suspended{0};    // presentation is suspended while a movie plays
  std::atomic<uint8_t> destroyed{0};    // the window has been destroyed

 private:
  std::atomic<bool> composing{false};  // a ComposeAndPresent is under way
  std::atomic<bool> fullRedrawRequested{false};
  // particleFreeSurface holds the picture of the freeze in force (see ParticleFreePicture).
  std::atomic<bool> particleFreeOfThisFreeze{false};
};

}  // namespace graphics
