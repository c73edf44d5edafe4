// Feeds arbitrary bytes to the readers behind the drive list: a mounts table, a by-label link name and an
// ISO 9660 volume descriptor.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const platform::MountEntry& mount : platform::ParseMounts(text)) (void)platform::IsCdRomMount(mount);
  (void)platform::DecodeLabelLinkName(text);
  std::string volumeId;
  (void)platform::ReadIsoVolumeId(data, size, volumeId);
  return 0;
}
