/*
 * Wraps libvorbisfile: Open copies the source's callbacks into the library's table and keeps the
 * decoder state in a Handle only when opening succeeds. Without a Handle, every other method
 * returns a neutral result, and Close runs ov_clear before dropping it.
 */
#include "platform/vorbis_file.h"

#include <vorbis/vorbisfile.h>

#include <type_traits>

namespace platform {

static_assert(VorbisReadHole == OV_HOLE);
static_assert(std::is_same_v<ogg_int64_t, int64_t>, "the source's seek callback is handed to the library as it is");

struct VorbisFile::Handle {
  OggVorbis_File file{};
};

VorbisFile::VorbisFile() = default;

VorbisFile::~VorbisFile() { Close(); }

bool VorbisFile::Open(const VorbisSource& source) {
  Close();
  ov_callbacks callbacks{};
  callbacks.read_func = source.read;
  callbacks.seek_func = source.seek;
  callbacks.close_func = source.close;
  callbacks.tell_func = source.tell;
  auto opened = std::make_unique<Handle>();
  // On failure handle stays null from the Close above, so IsOpen reports false.
  if (ov_open_callbacks(source.stream, &opened->file, nullptr, 0, callbacks) < 0) return false;
  handle = std::move(opened);
  return true;
}

void VorbisFile::Close() {
  if (handle != nullptr) ov_clear(&handle->file);
  handle.reset();
}

bool VorbisFile::IsOpen() const { return handle != nullptr; }

bool VorbisFile::SectionInfo(int section, VorbisSectionInfo& info) {
  if (handle == nullptr) return false;
  const vorbis_info* stated = ov_info(&handle->file, section);
  if (stated == nullptr) return false;
  info.channels = stated->channels;
  info.rate = stated->rate;
  return true;
}

int64_t VorbisFile::PcmTotal() {
  if (handle == nullptr) return -1;
  return ov_pcm_total(&handle->file, -1);
}

long VorbisFile::Read(uint8_t* buffer, int length, int& section) {
  if (handle == nullptr) return 0;
  // The arguments 0, 2, 1 ask for little-endian, 2-byte, signed samples.
  return ov_read(&handle->file, reinterpret_cast<char*>(buffer), length, 0, 2, 1, &section);
}

bool VorbisFile::RewindToStart() {
  if (handle == nullptr) return false;
  // ov_raw_seek returns 0 on success and non-zero on failure, for example for a source that cannot
  // seek.
  return ov_raw_seek(&handle->file, 0) == 0;
}

}  // namespace platform
