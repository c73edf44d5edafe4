// CD audio read digitally and played through the mixer: the drives libcdio finds (read with its paranoia
// reader) and a disc image, which counts as a drive. libcdio's libraries are opened at the first use
// (runtime_library.h); where they cannot be, no drive is listed and no track plays, from an image neither.
//
// The image is the CUE sheet that the environment variable MORV_CD names, with its BIN files (raw 16-bit
// stereo samples at 44100 Hz, little-endian unless the sheet says MOTOROLA). It is the first drive, and its
// display name is the sheet's file name without its extension. A drive's display name is the disc's
// CD-TEXT title, else the volume name of its first data track, else the device's name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct CdDrive {
  std::string device;       // the device, or the CUE sheet's path (UTF-8)
  std::string displayName;  // UTF-8
};

// The image first (when MORV_CD is set), then libcdio's drives; none without libcdio's libraries.
std::vector<CdDrive> ListCdDrives();

// One audio track playing into the mixer, read on a thread of its own that keeps up to two seconds ahead
// of what is heard. It plays the track's whole seconds from its start, once or looping; a looping track's
// reader runs on into the next repeat, so a repeat follows without a gap. Destroying the object stops it
// at once.
class CdTrackPlayback {
 public:
  // Opens track `track` of the drive (a device or CUE sheet of ListCdDrives; empty: the first drive) and
  // starts reading it; nothing is heard before Play. lengthMs is the track's length in whole seconds, as
  // ms. False, with nothing open, when there is no such drive, disc or image, the sheet is damaged, the
  // track does not exist, is not audio or is shorter than a second, its file cannot be read, the audio
  // device is not open, or libcdio's libraries cannot be opened.
  [[nodiscard]] static bool Open(const std::string& drive, int32_t track, bool loop,
                                 std::unique_ptr<CdTrackPlayback>& out, uint32_t& lengthMs);
  ~CdTrackPlayback();
  CdTrackPlayback(const CdTrackPlayback&) = delete;
  CdTrackPlayback& operator=(const CdTrackPlayback&) = delete;

  // Starts to be heard once a little sound is buffered (waiting at most a second for it, so that the track
  // does not begin with a gap). False when the audio device has closed.
  bool Play();
  // Ends the looping: the reader stops at the end of the repeat it is reading.
  void StopLooping();
  // The track loops and its reader reads on (no read error has ended it).
  bool Looping() const;

  // The CD line's fade before a stop, counted in played frames: the level falls by stepPerMille per mille
  // every stepMs ms, from full level down to silence, which is held for one more step.
  void FadeOut(int32_t stepPerMille, uint32_t stepMs);
  // The fade has played to its end (or the audio device has closed).
  bool FadeFinished();

  struct Impl;

 private:
  explicit CdTrackPlayback(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace platform
