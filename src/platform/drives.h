// Mounted volumes and their labels, where a game disc is looked for.
//
// The volumes are the mounts of /proc/self/mounts that come from a device. A volume counts as a CD-ROM
// when its device is an optical drive (/dev/sr*, /dev/scd*, /dev/cdrom*) or its file system is a disc
// file system (iso9660, udf), which also covers a mounted disc image. Its label is found, in this order:
//   1. the udev link in /dev/disk/by-label that points at the same device;
//   2. the volume identifier of the ISO 9660 primary volume descriptor read from the device (needs read
//      access to the device);
//   3. the last component of the mount point (desktop auto-mounters name it after the label).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DriveType { Other, CdRom };

struct Drive {
  std::string root;         // mount point, UTF-8, ending with "/"
  DriveType type = DriveType::Other;
  std::string displayName;  // CD-ROM volumes: the label in the edition's code page; others: empty
};

// One line of a mounts table: device, mount point and file-system type, with the octal escapes (\040
// for a blank and so on) decoded.
struct MountEntry {
  std::string device;
  std::string mountPoint;
  std::string fsType;
};

// Where ListDrives looks; tests point these at files of their own.
struct DriveSources {
  std::string mountsFile = "/proc/self/mounts";
  std::string byLabelDirectory = "/dev/disk/by-label";
};

// The mounted volumes, in the order of the mounts table.
std::vector<Drive> ListDrives();
std::vector<Drive> ListDrives(const DriveSources& sources);

// The lines of a mounts table; malformed lines are left out.
std::vector<MountEntry> ParseMounts(std::string_view text);
bool IsCdRomMount(const MountEntry& mount);
// A udev by-label link name with its \xNN escapes decoded (UTF-8).
std::string DecodeLabelLinkName(std::string_view linkName);
// The volume identifier of an ISO 9660 primary volume descriptor (one 2048-byte sector), trailing
// blanks removed; false when the bytes are not such a descriptor.
[[nodiscard]] bool ReadIsoVolumeId(const uint8_t* sector, size_t size, std::string& volumeId);

}  // namespace platform
