// Texts of the game window's popup menu (UTF-8): its items, and the questions of its save, load and
// return-to-title items. The menu and the questions are the same in both editions; the caption is the
// edition's word for "confirm".
#pragma once

#include <string_view>

#include "resources/edition.h"

namespace resources {

inline constexpr EditionText SaveConfirmText{"セーブします。よろしいですか？", "セーブします。よろしいですか？"};
inline constexpr EditionText LoadConfirmText{"ロードします。よろしいですか？", "ロードします。よろしいですか？"};
inline constexpr EditionText ReturnToTitleText{"タイトルへ戻りますか？", "タイトルへ戻りますか？"};
inline constexpr EditionText MenuConfirmCaption{"確認", "确认"};

// The items of the popup menu and of its submenus.
inline constexpr std::string_view MenuLoadText = "ロード";
inline constexpr std::string_view MenuSaveText = "セーブ";
inline constexpr std::string_view MenuScreenText = "画面";
inline constexpr std::string_view MenuFullScreenText = "フルスクリーンモード";
inline constexpr std::string_view MenuWindowedText = "ウィンドウモード";
inline constexpr std::string_view MenuTextSpeedText = "文字速度";
inline constexpr std::string_view MenuSpeedSlowText = "低速";
inline constexpr std::string_view MenuSpeedNormalText = "通常";
inline constexpr std::string_view MenuSpeedFastText = "高速";
inline constexpr std::string_view MenuSpeedNoWaitText = "ノーウェイト";
inline constexpr std::string_view MenuEffectText = "画面効果";
inline constexpr std::string_view MenuEffectSpeedText = "速度優先";
inline constexpr std::string_view MenuEffectNormalText = "通常";
inline constexpr std::string_view MenuEffectQualityText = "画質優先";
inline constexpr std::string_view MenuHideTextWindowText = "テキストウィンドウを消す";
inline constexpr std::string_view MenuSkipToChoiceText = "選択肢まで読み飛ばす";
inline constexpr std::string_view MenuSkipReadText = "既読部分を読み飛ばす";
inline constexpr std::string_view MenuAutoPlayText = "オートプレイ";
inline constexpr std::string_view MenuReturnToTitleText = "タイトルへ戻る";
inline constexpr std::string_view MenuQuitText = "終了";

}  // namespace resources
