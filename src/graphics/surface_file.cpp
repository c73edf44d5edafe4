// Surface loading from named files: the archives first, then the disk, with the file-error and
// decode-error boxes and one silent retry of a failed decode.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "core/file_access_error_box.h"
#include "core/read_game_file.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace graphics {
namespace {

// Error codes shown in the decode-error box of a colour and of an alpha image.
constexpr int ColourDecodeErrorCode = 1001;
constexpr int AlphaDecodeErrorCode = 1002;

enum class Attempt { Loaded, DecodeFailed, Ignored };

int ShowLoadErrorBox(std::string_view name, int errorCode, std::string_view comment) {
  return core::FileErrorBox(name, core::FileAccess::Reader, {errorCode, comment, false, platform::MbIconError});
}

// One load, then one silent repetition of a failed decode, then the decode-error box until the load
// works or the player gives up.
template <class AttemptLoad>
bool LoadWithRetries(std::string_view name, int decodeErrorCode, AttemptLoad attempt) {
  Attempt result = attempt();
  if (result == Attempt::DecodeFailed) result = attempt();
  while (result == Attempt::DecodeFailed) {
    if (ShowLoadErrorBox(name, decodeErrorCode, " graphic format decode error(data broken or file read error)") !=
        platform::IdRetry)
      return false;
    result = attempt();
  }
  return result == Attempt::Loaded;
}

bool StartsWith(const std::vector<uint8_t>& data, size_t offset, const char* text) {
  size_t length = std::strlen(text);
  return data.size() >= offset + length && std::memcmp(data.data() + offset, text, length) == 0;
}

}  // namespace

bool Surface::LoadFile(std::string_view name) {
  return LoadWithRetries(name, ColourDecodeErrorCode, [&] {
    Free();
    std::vector<uint8_t> bytes;
    if (!core::ReadGameFile(name, bytes, core::MissingFile::RetryBox)) return Attempt::Ignored;
    bool loaded = LoadFromMemory(bytes);
    colourFileName.assign(name);
    return loaded ? Attempt::Loaded : Attempt::DecodeFailed;
  });
}

bool Surface::LoadAlphaFile(std::string_view name) {
  if (name.empty()) return false;
  return LoadWithRetries(name, AlphaDecodeErrorCode, [&] {
    std::vector<uint8_t> bytes;
    if (!core::ReadGameFile(name, bytes, core::MissingFile::RetryBox)) return Attempt::Ignored;
    bool loaded = false;
    if (StartsWith(bytes, 0, "BM"))
      loaded = LoadAlphaBmp(bytes);
    else if (StartsWith(bytes, 0, "MVG"))
      loaded = LoadMvg(bytes);
    else if (StartsWith(bytes, 1, "PNG"))
      loaded = LoadAlphaPng(bytes);
    else
      return Attempt::DecodeFailed;
    alphaFileName.assign(name);
    return loaded ? Attempt::Loaded : Attempt::DecodeFailed;
  });
}

bool Surface::LoadFilePair(std::string_view colourName, std::string_view alphaName) {
  if (LoadFile(colourName)) (void)LoadAlphaFile(alphaName);
  return false;
}

}  // namespace graphics
