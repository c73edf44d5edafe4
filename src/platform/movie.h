// Movies decoded with FFmpeg: pictures converted to our 32-bit pixels at a chosen size, sound resampled to
// the device's format; and the playback of a movie on a thread of its own, presenting its pictures in a
// window at their times and playing its sound in a mixer stream. FFmpeg's libraries are opened at the first
// movie (runtime_library.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

struct Frame;

class MovieDecoder {
 public:
  // Opens a movie file (a path on this system) or a movie held in memory. False when it cannot be read
  // as a movie, or holds no picture stream that can be decoded (a sound-only file), or FFmpeg's libraries
  // cannot be opened.
  [[nodiscard]] static bool OpenFile(const std::string& path, std::unique_ptr<MovieDecoder>& out);
  [[nodiscard]] static bool OpenMemory(std::vector<uint8_t> bytes, std::unique_ptr<MovieDecoder>& out);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // The movie's picture size in pixels.
  int Width() const;
  int Height() const;
  // The size pictures are converted to (the movie's own at first); 1 to 8192 each way.
  void SetPictureSize(int width, int height);

  enum class Item {
    Picture,  // a picture was decoded and queued (TakePicture converts it); timeMs is its time from the start
    Sound,    // sound received more frames (MixRate, stereo, 16-bit), appended
    End,      // nothing more: the end of the file, or a read error that ends it
  };
  // Decodes on to the next picture or run of sound. Damaged packets are skipped.
  Item Next(int64_t& timeMs, std::vector<int16_t>& sound);
  // Converts the oldest queued picture to the picture size (width × height 0x00RRGGBB) and drops it from
  // the queue; false when none is queued. May run on another thread than Next.
  bool TakePicture(std::vector<uint32_t>& pixels);
  // Takes the oldest queued picture as a frame of the picture size to present (present.h): a planar 4:2:0
  // picture as the decoder made it, converted only where it is drawn or its pixels are read, any other
  // converted now; null when none is queued or it cannot be converted. May run on another thread than Next.
  std::shared_ptr<Frame> TakeFrame();
  // Pictures decoded and not yet taken.
  size_t QueuedPictures();
  // The movie has a sound stream that can be decoded.
  bool HasSound() const;

  struct Impl;

 private:
  explicit MovieDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

class MoviePlayback {
 public:
  // Plays the decoder's movie on a thread of its own: each picture is presented to the window as a frame
  // of width × height (TakeFrame) at its time from the first picture; the sound plays in a mixer
  // stream (none when the audio device is not open).
  static std::unique_ptr<MoviePlayback> Start(std::unique_ptr<MovieDecoder> decoder, WindowHandle window, int width,
                                              int height);
  // Stops the thread and the sound at once.
  ~MoviePlayback();
  MoviePlayback(const MoviePlayback&) = delete;
  MoviePlayback& operator=(const MoviePlayback&) = delete;

  // The first picture has been presented.
  bool Started() const;
  // The last picture has been shown for its time and the sound has played out, or decoding ended early.
  bool Ended() const;
  // Waits until Started or Ended, at most ms; true when either holds.
  bool WaitStartedOrEnded(uint32_t ms);
  // Level of the movie's sound as an attenuation in hundredths of a decibel (0 full, -10000 silent).
  void SetAttenuation(int32_t attenuation);

  struct Impl;

 private:
  explicit MoviePlayback(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace platform
