/*
 * Fetches a cursor file's bytes from the archives or the working directory, then decodes them in
 * memory.
 */
#include "core/cursor_file.h"

#include <cstdint>
#include <vector>

#include "core/fetch_file.h"
#include "platform/file.h"

namespace core {

platform::CursorHandle LoadCursorFile(std::string_view name) {
  if (name.empty()) return nullptr;
  std::vector<uint8_t> bytes;
  if (!FetchFile(name, bytes) && !platform::ReadWholeFile(name, bytes)) return nullptr;
  return platform::LoadCursorFromMemory(bytes);
}

}  // namespace core
