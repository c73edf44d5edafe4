// Message texts of the save files (UTF-8).
#pragma once

#include "resources/edition.h"

namespace resources {

// A save slot that cannot be loaded: the game goes on as it was. The file name and the reason follow the
// text on lines of their own.
constexpr const char* LoadRefusedCaption = "Load Error";
constexpr EditionText LoadRefusedText{"セーブデータを読み込めませんでした。ゲームはそのまま続きます。",
                                      "无法读取存档。游戏将照常继续。"};

}  // namespace resources
