// The drive list: parsing the mounts table, telling CD-ROM volumes apart and finding their labels.
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testsupport::TempFolder;

// Builds 17 zeroed 2048-byte sectors and fills in sector 16 as an ISO 9660 primary volume
// descriptor. It sets type 1 at byte 0, "CD001" at bytes 1 to 5 and version 1 at byte 6. The
// 32-byte volume identifier starts at byte 40 and is padded with spaces.
std::string IsoImageWithVolumeId(std::string_view id) {
  std::string image(17 * 2048, '\0');
  char* sector = image.data() + 16 * 2048;
  sector[0] = 1;
  std::memcpy(sector + 1, "CD001", 5);
  sector[6] = 1;
  std::memset(sector + 40, ' ', 32);
  std::memcpy(sector + 40, id.data(), id.size());
  return image;
}

TEST(ParseMountsTest, ReadsDeviceMountPointAndTypeWithEscapes) {
  struct Case {
    std::string text;
    std::vector<MountEntry> mounts;
  };
  // Fields are separated by spaces, and a space inside a field is written as an octal escape: \040
  // is a space, \134 a backslash, \011 a tab. An empty line and a line of fewer than three fields
  // ("short line") give no entry, and a last line without a newline still counts.
  const Case cases[] = {
      {"/dev/sr0 /media/user/GAME iso9660 ro 0 0\n", {{"/dev/sr0", "/media/user/GAME", "iso9660"}}},
      {"/dev/sr0 /media/user/GAME\\040DISC iso9660 ro 0 0", {{"/dev/sr0", "/media/user/GAME DISC", "iso9660"}}},
      {"/dev/sda1 /mnt/a\\134b\\011c ext4 rw 0 0\n", {{"/dev/sda1", "/mnt/a\\b\tc", "ext4"}}},
      {"/dev/sda1 /mnt/x\\04 ext4 rw\n", {{"/dev/sda1", "/mnt/x\\04", "ext4"}}},  // a cut escape stays as it is
      {"proc /proc proc rw 0 0\n\nshort line\n/dev/sr1 /cd udf ro 0 0\n",
       {{"proc", "/proc", "proc"}, {"/dev/sr1", "/cd", "udf"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<MountEntry> mounts = ParseMounts(c.text);
    ASSERT_EQ(mounts.size(), c.mounts.size()) << c.text;
    for (size_t i = 0; i < mounts.size(); ++i) {
      EXPECT_EQ(mounts[i].device, c.mounts[i].device) << c.text;
      EXPECT_EQ(mounts[i].mountPoint, c.mounts[i].mountPoint) << c.text;
      EXPECT_EQ(mounts[i].fsType, c.mounts[i].fsType) << c.text;
    }
  }
}

TEST(IsCdRomMountTest, OpticalDevicesAndDiscFileSystems) {
  struct Case {
    MountEntry mount;
    bool cdRom;
  };
  // Devices named sr, scd or cdrom count whatever their file system type, even vfat or auto. The
  // loop device counts here because its type is iso9660 or udf, as for a mounted disc image.
  const Case cases[] = {
      {{"/dev/sr0", "/media/cd", "iso9660"}, true},
      {{"/dev/sr0", "/media/cd", "auto"}, true},
      {{"/dev/scd1", "/media/cd", "vfat"}, true},
      {{"/dev/cdrom", "/media/cd", "udf"}, true},
      {{"/dev/loop3", "/mnt/image", "iso9660"}, true},
      {{"/dev/loop3", "/mnt/image", "udf"}, true},
      {{"/dev/sda1", "/", "ext4"}, false},
      {{"tmpfs", "/tmp", "tmpfs"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCdRomMount(c.mount), c.cdRom) << c.mount.device << " " << c.mount.fsType;
}

TEST(DecodeLabelLinkNameTest, DecodesHexEscapes) {
  struct Case {
    std::string link, label;
  };
  // Each \xNN gives one byte, so a multibyte UTF-8 label comes through byte for byte. A bad hex
  // digit, an escape cut short or a lone backslash stays as written.
  const Case cases[] = {
      {"GAMEDISC", "GAMEDISC"},
      {"GAME\\x20DISC", "GAME DISC"},
      {"a\\x2fb", "a/b"},
      {"\\xe3\\x82\\xb2", "\xe3\x82\xb2"},
      {"bad\\xZZ", "bad\\xZZ"},
      {"cut\\x4", "cut\\x4"},
      {"\\", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLabelLinkName(c.link), c.label) << c.link;
}

TEST(ReadIsoVolumeIdTest, TakesThePrimaryDescriptorsIdentifier) {
  const std::string image = IsoImageWithVolumeId("GAMEDISC");
  const auto* sector = reinterpret_cast<const uint8_t*>(image.data() + 16 * 2048);
  std::string id;
  ASSERT_TRUE(ReadIsoVolumeId(sector, 2048, id));
  EXPECT_EQ(id, "GAMEDISC");

  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Byte 0 is the descriptor type, and 2 is not the primary one. Byte 3 lies inside "CD001", so an
  // X breaks the standard identifier. A failure must leave out as it was.
  const Case broken[] = {{"not a primary descriptor", 0, 2}, {"no standard identifier", 3, 'X'}};
  for (const Case& c : broken) {
    std::string copy = image;
    copy[16 * 2048 + c.offset] = static_cast<char>(c.value);
    std::string out = "untouched";
    EXPECT_FALSE(ReadIsoVolumeId(reinterpret_cast<const uint8_t*>(copy.data() + 16 * 2048), 2048, out)) << c.what;
    EXPECT_EQ(out, "untouched") << c.what;
  }
  // 71 bytes stop one short of 72, the end of the 32-byte identifier that starts at byte 40.
  EXPECT_FALSE(ReadIsoVolumeId(sector, 71, id));
  EXPECT_FALSE(ReadIsoVolumeId(nullptr, 0, id));
}

TEST(ListDrivesTest, LabelsFromLinksDescriptorsOrMountPoints) {
  TempFolder folder;
  // Stand-ins for device files: one named by a by-label link, one holding a disc image, one unreadable.
  folder.Write("dev/linked", "");
  folder.Write("dev/image", IsoImageWithVolumeId("IMAGEDISC"));
  folder.MakeFolder("by-label");
  // The link's name is the escaped label and its target is the device file named in the mounts
  // table, which lets the label be matched to the mount.
  fs::create_symlink(folder.File("dev/linked"), folder.File("by-label/LINKED\\x20DISC"));
  const std::string mounts = folder.File("dev/linked") + " /media/user/mnt1 iso9660 ro 0 0\n" +
                             folder.File("dev/image") + " /mnt/image udf ro 0 0\n" +
                             "/dev/sr9 /media/user/MOUNTDISC iso9660 ro 0 0\n" +
                             "/dev/sda1 / ext4 rw 0 0\n" +
                             "proc /proc proc rw 0 0\n";
  folder.Write("mounts", mounts);

  // ListDrives reads the mounts table and the label folder at the paths given, so the test never
  // touches the system's own.
  const std::vector<Drive> drives = ListDrives({folder.File("mounts"), folder.File("by-label")});
  struct Expected {
    std::string root;
    DriveType type;
    std::string displayName;
  };
  // Drives follow the order of the table, each root ends with a slash, and proc gives no drive.
  // The label comes from the by-label link for the first mount and from the descriptor read out of
  // the device file for the second. For /dev/sr9, which does not exist, it is the last part of the
  // mount point.
  const Expected expected[] = {
      {"/media/user/mnt1/", DriveType::CdRom, "LINKED DISC"},
      {"/mnt/image/", DriveType::CdRom, "IMAGEDISC"},
      {"/media/user/MOUNTDISC/", DriveType::CdRom, "MOUNTDISC"},
      {"/", DriveType::Other, ""},
  };
  ASSERT_EQ(drives.size(), std::size(expected));
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].root, expected[i].root);
    EXPECT_EQ(drives[i].type, expected[i].type) << expected[i].root;
    EXPECT_EQ(drives[i].displayName, expected[i].displayName) << expected[i].root;
  }
}

TEST(ListDrivesTest, NoMountsTableGivesNoDrives) {
  // A missing mounts table gives an empty list rather than an error.
  EXPECT_TRUE(ListDrives({"/nonexistent/mounts", "/nonexistent/by-label"}).empty());
}

}  // namespace
}  // namespace platform
