// Message texts of the popup menu's save and load items (UTF-8). The questions are the same in both
// editions; the caption is the edition's word for "confirm".
#pragma once

#include "resources/edition.h"

namespace resources {

inline constexpr EditionText SaveConfirmText{"セーブします。よろしいですか？", "セーブします。よろしいですか？"};
inline constexpr EditionText LoadConfirmText{"ロードします。よろしいですか？", "ロードします。よろしいですか？"};
inline constexpr EditionText MenuConfirmCaption{"確認", "确认"};

}  // namespace resources
