// Movie playback (`moviePlayer`): a movie plays over the game window while the engine thread waits for
// its end, the player's skip, the window going away or a request of the program.
//
// The movie is decoded on a thread of its own (platform/movie.h): its pictures are presented in the game
// window in place of the composed picture (which the MoviePlay command suspends meanwhile) and are what
// snapshots show; its sound plays in a mixer stream at the movie volume, by the level law of the sound
// objects, and fades out over half a second at the end. While it plays the player registers as the
// game window's listener of kind MovieKind: a key press or left click ends a skippable movie, and the
// window's destruction or the listener's removal ends any movie. A cursor that was visible hides when the
// movie shows, shows again when the mouse moves, and is visible again afterwards. A file that cannot be
// played as a movie (missing, damaged, sound only) shows the box "DirectShow VideoDecoderError" and the
// script goes on.
//
// Threads: Play runs on the engine thread, HandleMessage on the UI thread; what both touch is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/sync.h"
#include "window/input_listener.h"

namespace window {

class GameWindow;

class MoviePlayer : public InputListener {
 public:
  MoviePlayer();

  // Plays the file (code-page name, resolved in the game folder) over the window and returns when it has
  // ended. 0 when the file could not be played (its box has been shown), else 1.
  int32_t Play(GameWindow& window, std::string_view file, bool skippable);
  platform::LResult HandleMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;

  std::atomic<int32_t> volume{1000};           // per mille; set by MovieVolumeSet, not clamped
  std::atomic<uint8_t> savedCursorHidden{0};   // the window's cursorHidden when the movie started
  std::atomic<uint8_t> skippable{0};           // a key press or left click ends the movie
  std::atomic<uint8_t> moviePlaying{0};        // the wait runs while 1
  std::atomic<uint8_t> movieWindowGone{0};     // the window was destroyed or the listener removed
  std::atomic<uint8_t> mouseMoved{0};          // the mouse moved while the movie played

 private:
  // 0 when the movie could not be played.
  int32_t RunGraph(GameWindow& window, std::string_view file);
  platform::Event wake{platform::Event::Reset::Auto};
};

extern MoviePlayer moviePlayer;

// The error box of a movie that cannot be played, and its caption.
constexpr const char* MovieErrorText = "DirectShow VideoDecoderError";
constexpr const char* MovieErrorCaption = "Error";

}  // namespace window
