#include "shell/instance_name.h"

#include "platform/codepage.h"

namespace shell {

std::string BuildInstanceName(std::string_view directory) {
  std::string prefix = "Global\\MorvSystemRunning-";
  std::string folder;
  folder.reserve(directory.size());
  for (size_t i = 0; i < directory.size(); ++i) {
    auto byte = static_cast<uint8_t>(directory[i]);
    if (platform::IsLeadByte(byte) && i + 1 < directory.size()) {
      // A double-byte character is stepped over whole: its trail byte may equal a separator.
      folder += directory[i];
      folder += directory[++i];
      continue;
    }
    folder += (byte == '\\' || byte == '/') ? '_' : directory[i];
  }
  size_t room = InstanceNameLimit - prefix.size();
  if (prefix.size() + folder.size() >= InstanceNameLimit) folder.erase(0, folder.size() - room);
  return prefix + folder;
}

}  // namespace shell
