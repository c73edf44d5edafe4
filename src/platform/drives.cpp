/*
 * Lists the mounted volumes that a game's files may live on by reading a mounts file line by line.
 * ParseMounts splits each line into device, mount point and file-system type, undoing the kernel's
 * octal escapes. ListDrives keeps the mounts backed by a device or a disc and gives each a root
 * ending in a slash. Only CD-ROM drives get a display name, tried in turn from the by-label links,
 * the ISO 9660 primary volume descriptor on the device and the last part of the mount point.
 */
#include "platform/drives.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr size_t IsoSectorSize = 2048;
// The primary volume descriptor sits at sector 16, after the ISO 9660 system area.
constexpr uint64_t IsoPrimaryDescriptorOffset = 16 * IsoSectorSize;

// Decodes the \ooo escapes that the kernel writes for blanks, tabs, newlines and backslashes.
std::string DecodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      // A first digit of 0 to 3 keeps the value within a byte: \040 gives 4 × 8 = 32, a blank.
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  // A path that cannot be resolved is compared as written.
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// The label of the by-label link that points at the device, or empty.
std::string LabelFromLinks(const std::string& directory, const std::string& device) {
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  if (error) return {};
  const std::string target = CanonicalPath(device);
  for (const auto& link : it) {
    // Links and device are compared with all symbolic links resolved, so a link that reaches the
    // device through another name still matches; the first matching link's name gives the label.
    if (CanonicalPath(link.path().string()) == target) return DecodeLabelLinkName(link.path().filename().string());
  }
  return {};
}

std::string LabelFromIsoDescriptor(const std::string& device) {
  // Any failure to open the device or to read a whole sector leaves the label empty.
  const int descriptor = open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return {};
  uint8_t sector[IsoSectorSize];
  const ssize_t got = pread(descriptor, sector, sizeof sector, static_cast<off_t>(IsoPrimaryDescriptorOffset));
  close(descriptor);
  std::string label;
  if (got != static_cast<ssize_t>(sizeof sector) || !ReadIsoVolumeId(sector, sizeof sector, label)) return {};
  return label;
}

std::string LastComponent(std::string_view mountPoint) {
  while (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.remove_suffix(1);
  const size_t slash = mountPoint.rfind('/');
  if (slash == std::string_view::npos) return std::string(mountPoint);
  return std::string(mountPoint.substr(slash + 1));
}

std::string VolumeLabel(const MountEntry& mount, const DriveSources& sources) {
  std::string label = LabelFromLinks(sources.byLabelDirectory, mount.device);
  if (label.empty()) label = LabelFromIsoDescriptor(mount.device);
  // An empty result from one source moves on to the next, so a blank volume id also falls back to
  // the mount point's name.
  if (label.empty()) label = LastComponent(mount.mountPoint);
  return label;
}

}  // namespace

std::vector<MountEntry> ParseMounts(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line needs no newline; an empty line yields no fields and is skipped below.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    std::string_view fields[3];
    size_t found = 0;
    while (found < 3) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const size_t stop = line.find_first_of(" \t");
      fields[found++] = line.substr(0, stop);
      line = stop == std::string_view::npos ? std::string_view() : line.substr(stop);
    }
    // Lines with fewer than three fields are dropped, and anything after the third field is
    // ignored.
    if (found < 3) continue;
    mounts.push_back({DecodeMountField(fields[0]), DecodeMountField(fields[1]), DecodeMountField(fields[2])});
  }
  return mounts;
}

bool IsCdRomMount(const MountEntry& mount) {
  // A disc is recognised by its file-system type or by a CD device name, whichever matches.
  if (mount.fsType == "iso9660" || mount.fsType == "udf") return true;
  const std::string_view device = mount.device;
  return StartsWith(device, "/dev/sr") || StartsWith(device, "/dev/scd") || StartsWith(device, "/dev/cdrom");
}

std::string DecodeLabelLinkName(std::string_view linkName) {
  std::string out;
  out.reserve(linkName.size());
  for (size_t i = 0; i < linkName.size(); ++i) {
    // Turns \xHH into its byte: My\x20Disc gives My Disc.
    if (linkName[i] == '\\' && i + 3 < linkName.size() && linkName[i + 1] == 'x') {
      const int high = HexValue(linkName[i + 2]);
      const int low = HexValue(linkName[i + 3]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    out.push_back(linkName[i]);
  }
  return out;
}

bool ReadIsoVolumeId(const uint8_t* sector, size_t size, std::string& volumeId) {
  constexpr size_t IdOffset = 40;
  constexpr size_t IdLength = 32;
  if (sector == nullptr || size < IdOffset + IdLength) return false;
  // A primary volume descriptor has type 1 followed by the identifier CD001. The volume id is the
  // 32 bytes from offset 40, cut at a NUL and stripped of trailing blanks.
  if (sector[0] != 1 || std::memcmp(sector + 1, "CD001", 5) != 0) return false;
  std::string id(reinterpret_cast<const char*>(sector + IdOffset), IdLength);
  const size_t zero = id.find('\0');
  if (zero != std::string::npos) id.resize(zero);
  while (!id.empty() && id.back() == ' ') id.pop_back();
  volumeId = std::move(id);
  return true;
}

std::vector<Drive> ListDrives() { return ListDrives(DriveSources{}); }

std::vector<Drive> ListDrives(const DriveSources& sources) {
  std::ifstream in(sources.mountsFile, std::ios::binary);
  // An unreadable mounts file gives an empty list of drives.
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Drive> drives;
  for (const MountEntry& mount : ParseMounts(text)) {
    // Only volumes that come from a device (or a disc image) can hold a game's files.
    if (!StartsWith(mount.device, "/dev/") && !IsCdRomMount(mount)) continue;
    Drive drive;
    drive.root = mount.mountPoint;
    // The root ends in a slash whether or not the mount point had one.
    if (drive.root.empty() || drive.root.back() != '/') drive.root.push_back('/');
    drive.type = IsCdRomMount(mount) ? DriveType::CdRom : DriveType::Other;
    if (drive.type == DriveType::CdRom) drive.displayName = FromUtf8(VolumeLabel(mount, sources));
    drives.push_back(std::move(drive));
  }
  return drives;
}

}  // namespace platform
