// CD tracks from images and drives, read by a thread into a ring that a mixer stream plays.
#include "platform/cd_audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio.h"
#include "platform/audio_stream.h"
#include "platform/cdio_library.h"
#include "platform/cue_sheet.h"
#include "platform/drives.h"
#include "platform/file.h"
#include "platform/file_path.h"
#include "platform/sync.h"

namespace platform {
namespace {

// Sectors read at a time, and the ring's size: two seconds of sound.
constexpr uint32_t ReadSectors = 15;
// The ring holds 2 * MixRate frames, which is two seconds at the mixer's rate.
constexpr uint32_t RingFrames = 2 * MixRate;
// Sound buffered before the track starts to play, and the longest wait for it (ms).
constexpr uint32_t PrefillFrames = MixRate / 2;
constexpr uint32_t PrefillWaitMs = 1000;
// A CUE sheet larger than this is not a sheet.
constexpr uintmax_t MaxCueBytes = 1 << 20;

// Where a track's samples come from: consecutive sectors of audio.
class SectorSource {
 public:
  // Sources are owned through unique_ptr<SectorSource>, so the virtual destructor lets each
  // derived class release its own handle.
  virtual ~SectorSource() = default;
  // Reads `count` sectors from `sector` (counted from the track's start) into out as native 16-bit
  // samples; false on a read error.
  virtual bool Read(int64_t sector, uint32_t count, int16_t* out) = 0;
};

// Reads a track from a BIN file. It owns the descriptor and closes it on destruction, and it
// counts sectors from the track's first sector in the file.
class ImageSource : public SectorSource {
 public:
  ImageSource(int descriptor, int64_t firstSector, bool bigEndian)
      : descriptor(descriptor), firstSector(firstSector), bigEndian(bigEndian) {}
  ~ImageSource() override { ::close(descriptor); }
  bool Read(int64_t sector, uint32_t count, int16_t* out) override {
    const size_t bytes = size_t{count} * CdSectorBytes;
    // Byte offset = (firstSector + sector) * CdSectorBytes.
    const off_t offset = static_cast<off_t>((firstSector + sector) * CdSectorBytes);
    size_t done = 0;
    auto* target = reinterpret_cast<uint8_t*>(out);
    // pread may return fewer bytes than asked for, so it is repeated until every byte is in. End
    // of file (0) or an error (-1) fails the read.
    while (done < bytes) {
      const ssize_t got = ::pread(descriptor, target + done, bytes - done, offset + static_cast<off_t>(done));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    if (bigEndian) {
      // For MOTOROLA files, each sample's two bytes are swapped.
      for (size_t i = 0; i < bytes; i += 2) std::swap(target[i], target[i + 1]);
    }
    return true;
  }

 private:
  int descriptor;
  int64_t firstSector;
  bool bigEndian;
};

// Reads a track from a drive through paranoia. It owns the cdio handle, the drive and the paranoia
// reader, and frees them in reverse order of opening.
class DriveSource : public SectorSource {
 public:
  DriveSource(const CdioFunctions& cd, CdIo_t* cdio, cdrom_drive_t* drive, cdrom_paranoia_t* paranoia, lsn_t first)
      : cd(cd), cdio(cdio), drive(drive), paranoia(paranoia), first(first) {}
  ~DriveSource() override {
    cd.cdio_paranoia_free(paranoia);
    cd.cdio_cddap_close_no_free_cdio(drive);
    cd.cdio_destroy(cdio);
  }
  bool Read(int64_t sector, uint32_t count, int16_t* out) override {
    // Seeks only when the request does not follow the last read. Sequential chunks stream without
    // seeking, while the jump back to sector 0 when a track loops does seek.
    if (sector != next) cd.cdio_paranoia_seek(paranoia, static_cast<int32_t>(first + sector), SEEK_SET);
    for (uint32_t i = 0; i < count; ++i) {
      // Each paranoia read yields one sector: CdSectorFrames stereo frames, which is
      // CdSectorFrames * 2 samples.
      const int16_t* samples = cd.cdio_paranoia_read(paranoia, nullptr);
      if (samples == nullptr) return false;
      std::copy(samples, samples + CdSectorFrames * 2, out + size_t{i} * CdSectorFrames * 2);
    }
    next = sector + count;
    return true;
  }

 private:
  const CdioFunctions& cd;
  CdIo_t* cdio;
  cdrom_drive_t* drive;
  cdrom_paranoia_t* paranoia;
  lsn_t first;
  // Starts at 0 to match the seek to the track's start made in OpenDriveTrack.
  int64_t next = 0;
};

// Case-insensitive suffix test; "DISC.CUE" matches.
bool EndsWithCue(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".cue";
}

// A file named in a sheet: beside the sheet, "\" or "/" between components, matched in any case.
bool FindSheetFile(const std::filesystem::path& folder, const std::string& name, std::string& path) {
  std::filesystem::path at = folder;
  size_t start = 0;
  // Using <= lets the last component run when there is no trailing separator. Empty components
  // from doubled or trailing separators are skipped. Any ".." makes the lookup fail. For each
  // component the exact name is tried first and a case-insensitive match second, so
  // "Audio\Track01.bin" becomes folder/Audio/<matched file>.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    const std::string component = name.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") return false;
    std::filesystem::path exact = at / component;
    std::error_code error;
    if (std::filesystem::exists(exact, error)) {
      at = exact;
      continue;
    }
    std::string found;
    if (!file_path::FindCaseInsensitive(at.string(), component, found)) return false;
    at /= found;
  }
  path = at.string();
  return true;
}

bool OpenImageTrack(const std::string& cuePath, int32_t track, std::unique_ptr<SectorSource>& source,
                    int64_t& sectors) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(cuePath, error);
  // The size is checked before the file is read, so an oversized file is never loaded.
  if (error || size > MaxCueBytes) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(cuePath, bytes)) return false;
  CueSheet sheet;
  if (!ParseCueSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sheet)) {
    std::fprintf(stderr, "CD image %s: not a usable CUE sheet\n", cuePath.c_str());
    return false;
  }
  // Looks the track up by its number. A matching track that is not audio, or whose file is not
  // playable, fails at once.
  for (size_t i = 0; i < sheet.tracks.size(); ++i) {
    const CueTrack& entry = sheet.tracks[i];
    if (entry.number != track) continue;
    const CueFile& file = sheet.files[static_cast<size_t>(entry.file)];
    if (!entry.audio || !file.playable) return false;
    std::string binPath;
    if (!FindSheetFile(std::filesystem::path(cuePath).parent_path(), file.name, binPath)) return false;
    const int descriptor = ::open(binPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    // Only regular files are accepted as track data.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(descriptor);
      return false;
    }
    const int64_t fileSectors = static_cast<int64_t>(status.st_size) / CdSectorBytes;
    // The track ends at the sheet's end or at the file's last whole sector, whichever comes first.
    // For example, a file of 10000 sectors with a track starting at 2000 and a sheet end of 12000
    // gives 8000 sectors.
    const int64_t end = std::min(CueTrackEnd(sheet, i, fileSectors), fileSectors);
    sectors = end - entry.start;
    source = std::make_unique<ImageSource>(descriptor, entry.start, file.bigEndian);
    return sectors > 0;
  }
  return false;
}

bool OpenDriveTrack(const CdioFunctions& cd, const std::string& device, int32_t track,
                    std::unique_ptr<SectorSource>& source, int64_t& sectors) {
  CdIo_t* cdio = cd.cdio_open(device.c_str(), DRIVER_DEVICE);
  if (cdio == nullptr) return false;
  const track_t first = cd.cdio_get_first_track_num(cdio);
  const track_t count = cd.cdio_get_num_tracks(cdio);
  // The track must lie in [first, first + count) and be audio. Each failure path frees exactly
  // what has been opened so far.
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || track < first || track >= first + count ||
      cd.cdio_get_track_format(cdio, static_cast<track_t>(track)) != TRACK_FORMAT_AUDIO) {
    cd.cdio_destroy(cdio);
    return false;
  }
  const lsn_t lsn = cd.cdio_get_track_lsn(cdio, static_cast<track_t>(track));
  sectors = cd.cdio_get_track_sec_count(cdio, static_cast<track_t>(track));
  cdrom_drive_t* drive = cd.cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  if (lsn == CDIO_INVALID_LSN || drive == nullptr || cd.cdio_cddap_open(drive) != 0) {
    if (drive != nullptr) cd.cdio_cddap_close_no_free_cdio(drive);
    cd.cdio_destroy(cdio);
    return false;
  }
  cdrom_paranoia_t* paranoia = cd.cdio_paranoia_init(drive);
  if (paranoia == nullptr) {
    cd.cdio_cddap_close_no_free_cdio(drive);
    cd.cdio_destroy(cdio);
    return false;
  }
  // XOR clears the never-skip bit from full mode, so paranoia checks fully but may skip a spot it
  // cannot read.
  cd.cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  cd.cdio_paranoia_seek(paranoia, lsn, SEEK_SET);
  source = std::make_unique<DriveSource>(cd, cdio, drive, paranoia, lsn);
  return sectors > 0;
}

// The display name of a drive's disc: its CD-TEXT title, else the volume name of its first data track.
std::string DriveDisplayName(const CdioFunctions& cd, const char* device) {
  // The device's file name is the last fallback when neither CD-TEXT nor a volume name is found.
  std::string name = std::filesystem::path(device).filename().string();
  CdIo_t* cdio = cd.cdio_open(device, DRIVER_DEVICE);
  if (cdio == nullptr) return name;
  if (cdtext_t* text = cd.cdio_get_cdtext(cdio)) {
    if (const char* title = cd.cdtext_get_const(text, CDTEXT_FIELD_TITLE, 0); title != nullptr && *title != 0) {
      cd.cdio_destroy(cdio);
      return title;
    }
  }
  const track_t first = cd.cdio_get_first_track_num(cdio);
  if (first != CDIO_INVALID_TRACK && cd.cdio_get_track_format(cdio, first) == TRACK_FORMAT_DATA) {
    uint8_t sector[CDIO_CD_FRAMESIZE] = {};
    std::string volumeId;
    // Sector 16 of a data track holds the ISO 9660 primary volume descriptor, from which the
    // volume name is read.
    if (cd.cdio_read_data_sectors(cdio, sector, 16, CDIO_CD_FRAMESIZE, 1) == DRIVER_OP_SUCCESS &&
        ReadIsoVolumeId(sector, sizeof sector, volumeId) && !volumeId.empty())
      name = volumeId;
  }
  cd.cdio_destroy(cdio);
  return name;
}

}  // namespace

// State shared by the owner, the reader thread and the stream callback. The reader writes the ring
// and the callback reads it. looping and readerDone are atomics because they cross threads.
struct CdTrackPlayback::Impl {
  std::unique_ptr<SectorSource> source;
  int64_t sectors = 0;  // whole seconds of the track
  FrameRing ring{RingFrames};
  std::unique_ptr<AudioStream> stream;
  std::atomic<bool> looping{false};
  std::atomic<bool> readerDone{false};
  std::thread reader;

  // Reads the track into the ring, from its start again at its end while it loops. The reader feeds what
  // is heard, so it runs at the normal priority even when started by a thread of lower priority.
  void ReadAll() {
    SetThreadPriority(0, ThreadPriority::Normal);
    std::vector<int16_t> chunk(size_t{ReadSectors} * CdSectorFrames * 2);
    // at wraps to 0 at the track's end while looping is set. A read error or a failed ring write
    // ends the loop, and readerDone is set on every exit.
    for (int64_t at = 0;;) {
      if (at == sectors) {
        if (!looping) break;
        at = 0;
      }
      // The last chunk is shorter; with 1000 sectors and at = 990, count is 10 instead of
      // ReadSectors.
      const auto count = static_cast<uint32_t>(std::min<int64_t>(ReadSectors, sectors - at));
      if (!source->Read(at, count, chunk.data())) break;
      // count sectors hold count * CdSectorFrames frames.
      if (!ring.Write(chunk.data(), count * CdSectorFrames)) break;
      at += count;
    }
    readerDone = true;
  }
};

CdTrackPlayback::CdTrackPlayback(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool CdTrackPlayback::Open(const std::string& drive, int32_t track, bool loop, std::unique_ptr<CdTrackPlayback>& out,
                           uint32_t& lengthMs) {
  // Without the CD reader's libraries no CD plays, a disc image neither.
  const CdioFunctions* cd = Cdio();
  // libcdio is needed even for a disc image, since the drive list and the image path both go
  // through it.
  if (cd == nullptr) return false;
  std::string device = drive;
  if (device.empty()) {
    const std::vector<CdDrive> drives = ListCdDrives();
    if (drives.empty()) return false;
    device = drives.front().device;
  }
  auto impl = std::make_unique<Impl>();
  int64_t sectors = 0;
  std::error_code error;
  // A path ending in .cue or naming a regular file is read as an image; anything else is opened as
  // a device.
  const bool image = EndsWithCue(device) || std::filesystem::is_regular_file(device, error);
  if (!(image ? OpenImageTrack(device, track, impl->source, sectors)
              : OpenDriveTrack(*cd, device, track, impl->source, sectors)))
    return false;
  // The length is cut to whole seconds; 3.5 seconds' worth of sectors plays 3 seconds. Tracks
  // under a second or over a day are refused, and the reader stops at the last whole second.
  const int64_t seconds = sectors / CdSectorsPerSecond;
  if (seconds <= 0 || seconds > 24 * 3600) return false;
  impl->sectors = seconds * CdSectorsPerSecond;
  impl->looping = loop;
  // The raw pointer stays valid because Impl keeps its address when the unique_ptr moves into the
  // object, and the destructor stops the stream and the reader before Impl is freed.
  Impl* raw = impl.get();
  if (!AudioStream::Create([raw](int16_t* samples, uint32_t frames) { return raw->ring.Read(samples, frames); },
                           impl->stream))
    return false;
  // The reader starts only after the stream exists, so a failed stream leaves no thread to join.
  impl->reader = std::thread([raw] { raw->ReadAll(); });
  lengthMs = static_cast<uint32_t>(seconds * 1000);
  out.reset(new CdTrackPlayback(std::move(impl)));
  return true;
}

CdTrackPlayback::~CdTrackPlayback() {
  // Order matters. The stream goes first so its callback stops reading the ring. looping is
  // cleared so the reader does not start the track again. The ring is then cancelled and the
  // reader joined.
  impl->stream.reset();
  impl->looping = false;
  impl->ring.Cancel();
  if (impl->reader.joinable()) impl->reader.join();
}

bool CdTrackPlayback::Play() {
  // Polls every 5 ms until PrefillFrames are buffered, the reader has finished (a short track or a
  // read error) or PrefillWaitMs worth of sleeps have passed. The count is of sleeps, not of
  // measured time.
  for (uint32_t waited = 0; waited < PrefillWaitMs && !impl->readerDone && impl->ring.Buffered() < PrefillFrames;
       waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return impl->stream->Play();
}

void CdTrackPlayback::StopLooping() { impl->looping = false; }

// Becomes false once the reader has ended, even while a loop was requested, such as after a read
// error.
bool CdTrackPlayback::Looping() const { return impl->looping && !impl->readerDone; }

void CdTrackPlayback::FadeOut(int32_t stepPerMille, uint32_t stepMs) {
  // Converts the step from ms to frames as stepMs * MixRate / 1000, computed in 64 bits so the
  // product does not overflow.
  impl->stream->FadeOutInSteps(stepPerMille, static_cast<uint32_t>(uint64_t{stepMs} * MixRate / 1000));
}

bool CdTrackPlayback::FadeFinished() { return impl->stream->FadeFinished(); }

std::vector<CdDrive> ListCdDrives() {
  std::vector<CdDrive> drives;
  const CdioFunctions* cd = Cdio();
  if (cd == nullptr) return drives;
  // The MORV_CD image is listed first and named by its file stem; "/games/disc.cue" shows as
  // "disc".
  if (const char* image = std::getenv("MORV_CD"); image != nullptr && *image != 0)
    drives.push_back(CdDrive{image, std::filesystem::path(image).stem().string()});
  char** devices = cd->cdio_get_devices(DRIVER_DEVICE);
  if (devices != nullptr) {
    for (char** device = devices; *device != nullptr; ++device)
      drives.push_back(CdDrive{*device, DriveDisplayName(*cd, *device)});
    // The names have been copied into the CdDrive entries before libcdio's list is freed.
    cd->cdio_free_device_list(devices);
  }
  return drives;
}

}  // namespace platform
