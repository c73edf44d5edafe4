// The program's entry point. The edition (Japanese or Simplified Chinese) is chosen when this file is
// compiled; everything else is shared.
#include "platform/memory_reuse.h"
#include "resources/edition.h"
#include "shell/win_main.h"

int main(int argc, char** argv) {
  platform::KeepFreedBlocksForReuse();
  resources::SelectEdition(MORV_EDITION_CHINESE ? resources::Edition::Chinese : resources::Edition::Japanese);
  return shell::WinMain(argc, argv);
}
