// Texts of the boxes that start-up and shutdown show, in both editions (UTF-8).
#pragma once

#include "resources/edition.h"

namespace resources {

// Shown when the application is already running. The first text only reports that; the second also
// names the program and asks not to start it twice.
inline constexpr EditionText SecondInstanceText{"同一アプリケーションが既に起動されています",
                                                "Quennasel已经正在运行，请勿尝试多开。"};
inline constexpr EditionText SecondInstanceCaption{"２重起動 Error", "多次启动 Error"};

// The first text has two lines split by "\n" and asks to run as a user with write permission; the
// second text is a single sentence.
inline constexpr EditionText WriteTestText{
    "フォルダが存在しないか権限が足りない為書き込み出来ませんでした。\n書き込み権限を持ったユーザーにて実行してください。",
    "程序正试图写入的文件夹不存在或用户的执行权限不足。"};
inline constexpr EditionText WriteTestCaption{"SystemFile Write Error", "SystemFile Write Error"};

// Both texts say start-up stops because the display cannot be set to 16-bit colour or more.
inline constexpr EditionText DisplayText{"16bit色以上に設定出来ませんでしたので起動を中止します",
                                         "本游戏至少需16bit以上的显示模式才可以正常启动。"};
inline constexpr EditionText DisplayCaption{"Display Error", "Display Error"};

// Both texts report that DirectSound cannot be used. Only the first says start-up goes on with
// sound off; the second asks to check the DirectX sound install instead.
inline constexpr EditionText SoundDeviceText{"DirectSoundが使用出来ませんでした。サウンドオフにて起動します",
                                             "无法使用DirectSound，请检查DirectX Sound组件是否正确的安装"};
inline constexpr EditionText SoundDeviceCaption{"確認", "确认"};

// Both texts say start-up goes on in the normal mode after DirectDraw creation fails.
inline constexpr EditionText DisplayDeviceText{"DirectDraw Objectの作成に失敗しました。通常モードで起動します。",
                                               "DirectDraw Object无法创建，目前以普通执行模式启动"};
inline constexpr EditionText DisplayDeviceCaption{"DirectDrawCreate Error", "DirectDrawCreate Error"};

inline constexpr EditionText GameWindowText{"ゲームウィンドウを作成出来ませんでしたので起動を中止します",
                                            "无法创建游戏窗口，程序将停止启动。"};
inline constexpr EditionText GameWindowCaption{"Window Error", "Window Error"};

// The quotes around "System.dat" are escaped inside both literals.
inline constexpr EditionText ExitWriteText{"ファイル\"System.dat\"に書き込み出来ません",
                                           "数据文件\"System.dat\"系统存档文件无法写入"};
inline constexpr EditionText ExitWriteCaption{"ファイルアクセス Error", "文件访问或读取　 Error"};

// Asked before quitting; its caption is the same word as SoundDeviceCaption and
// ConfirmationCaption.
inline constexpr EditionText QuitConfirmText{"終了します。よろしいですか？", "确定要退出Quennasel吗？"};
inline constexpr EditionText QuitConfirmCaption{"確認", "确认"};

}  // namespace resources
