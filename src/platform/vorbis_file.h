// Ogg Vorbis streams decoded through libvorbisfile from a data source the caller supplies: its read, seek,
// tell and close callbacks over whatever holds the bytes. Only our own types cross this header; the
// library stays inside vorbis_file.cpp.
//
// Threads: a VorbisFile is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// The library's result for a gap in the data; the next read goes on after it.
constexpr int64_t VorbisReadHole = -3;

// Where the stream's bytes come from. The callbacks follow the C file functions: read returns the bytes
// delivered (0 at the end), seek takes SEEK_SET, SEEK_CUR or SEEK_END and returns 0 or -1, tell gives the
// position, close releases the source. `stream` is handed to each of them.
struct VorbisSource {
  void* stream = nullptr;
  size_t (*read)(void* destination, size_t itemSize, size_t itemCount, void* stream) = nullptr;
  int (*seek)(void* stream, int64_t offset, int origin) = nullptr;
  long (*tell)(void* stream) = nullptr;
  int (*close)(void* stream) = nullptr;
};

// The PCM shape of one logical section of the stream, as the stream states it (not yet checked).
struct VorbisSectionInfo {
  int channels = 0;
  long rate = 0;  // samples per second
};

class VorbisFile {
 public:
  VorbisFile();
  ~VorbisFile();  // Close
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  // Opens the stream of the source, which must outlive the file (or the next Open or Close). False, with
  // the file closed, when it is not a Vorbis stream.
  [[nodiscard]] bool Open(const VorbisSource& source);
  void Close();
  bool IsOpen() const;
  // The channels and rate of a logical section (-1: the current one). False when the file is not open or
  // has no such section.
  [[nodiscard]] bool SectionInfo(int section, VorbisSectionInfo& info);
  // Samples per channel of the whole stream; negative when the stream does not state its length.
  int64_t PcmTotal();
  // Decodes up to length bytes of 16-bit signed little-endian interleaved samples. The bytes delivered
  // (whole frames of one section, whose number `section` receives), 0 at the end of the stream, or a
  // negative library error such as VorbisReadHole.
  long Read(uint8_t* buffer, int length, int& section);
  // Moves to the first byte of the stream. False when the file is not open or the source cannot seek.
  [[nodiscard]] bool RewindToStart();

 private:
  struct Handle;  // the library's decoder state (vorbis_file.cpp)
  std::unique_ptr<Handle> handle;
};

}  // namespace platform
