#include "shell/win_main.h"

#include <strings.h>

#include <cstdio>

#include "core/default_ini.h"
#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/present.h"
#include "platform/window.h"
#include "resources/startup_texts.h"
#include "save/save_menu_watcher.h"
#include "shell/engine_stages.h"
#include "shell/engine_thread.h"
#include "shell/frame_window.h"
#include "shell/game_end.h"
#include "shell/instance_name.h"
#include "shell/system_config_dialog.h"
#include "sound/cd_player.h"
#include "sound/midi_player.h"
#include "sound/sound_device.h"
#include "text/font_slot.h"

namespace shell {
namespace {

int ShowBox(platform::WindowHandle owner, const resources::EditionText& text, const resources::EditionText& caption,
            unsigned flags) {
  return platform::MessageBox(owner, resources::Pick(text), resources::Pick(caption), flags);
}

bool AskedForSystemConfig(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strcasecmp(argv[i], "-systemconfig") == 0) return true;
  return false;
}

void RunSystemConfigIfAsked(int argc, char** argv) {
  if (!AskedForSystemConfig(argc, argv)) return;
  int32_t renderMode = core::systemRecord.renderMode;
  uint8_t keepResolution = core::systemRecord.keepDesktopResolution;
  uint8_t verticalSync = core::systemRecord.waitForVerticalSync;
  uint8_t fullScreen = core::systemRecord.fullScreen;
  if (!RunSystemConfigDialog(renderMode, keepResolution, verticalSync, fullScreen)) return;
  core::systemRecord.renderMode = renderMode;
  core::systemRecord.keepDesktopResolution = keepResolution;
  core::systemRecord.waitForVerticalSync = verticalSync;
  core::systemRecord.fullScreen = fullScreen;
}

// True when the display offers a mode of 16, 24 or 32 bits per pixel that holds the window.
bool DisplayHoldsWindow() {
  platform::DisplayMode mode;
  for (int index = 0; platform::EnumDisplayMode(index, mode); ++index) {
    bool deepEnough = mode.bitsPerPixel == 16 || mode.bitsPerPixel == 24 || mode.bitsPerPixel == 32;
    if (deepEnough && mode.width >= core::systemRecord.windowWidth && mode.height >= core::systemRecord.windowHeight)
      return true;
  }
  return false;
}

// Start-up up to the message loop. False when start-up was refused (its box has been shown).
bool StartUp(int argc, char** argv) {
  text::InitFontSlots();  // the font slots take the character set of the edition chosen by main
  core::systemRecord.Reset(nullptr);

  std::string name = BuildInstanceName(platform::FromUtf8(platform::CurrentDirectory()));
  if (!platform::AcquireInstanceLock(name)) {
    ShowBox(nullptr, resources::SecondInstanceText, resources::SecondInstanceCaption,
            platform::MbOk | platform::MbIconWarning);
    return false;
  }

  (void)core::ReadDefaultIni();
  core::FontSettingsTable fonts = text::GetFontSettings();
  (void)core::systemRecord.LoadSystemData(fonts);
  text::SetFontSettings(fonts);
  core::seenTextStore.directory = core::systemRecord.saveDataDirectory;
  core::seenTextStore.noRetry = core::systemRecord.fileWriteFalseContinue;
  (void)core::seenTextStore.Load();
  // From here on, an end that the UI thread cannot carry out keeps what was read and what the run adds.
  platform::InstallForcedEnd(&EndWithoutUiThread);

  RunSystemConfigIfAsked(argc, argv);
  core::systemRecord.renderModeInEffect = core::systemRecord.renderMode;
  // The game window, made later, presents as the renderer draws: through OpenGL only in the accelerated mode.
  platform::SetWindowPresentForm(core::systemRecord.renderModeInEffect == 1 ? platform::PresentForm::Accelerated
                                                                            : platform::PresentForm::Software);

  if (!core::systemRecord.SaveSystemData(text::GetFontSettings()) && core::systemRecord.fileWriteFalseContinue == 0) {
    platform::ReleaseInstanceLock();
    ShowBox(nullptr, resources::WriteTestText, resources::WriteTestCaption, platform::MbOk | platform::MbIconError);
    return false;
  }

  if (!DisplayHoldsWindow()) {
    ShowBox(nullptr, resources::DisplayText, resources::DisplayCaption, platform::MbOk | platform::MbIconWarning);
    return false;
  }

  platform::WindowHandle frame = CreateFrameWindow();
  if (frame == nullptr) return false;
  core::systemRecord.frameWindow = frame;
  RegisterSessionNotification(frame);

  if (!sound::InitSoundDevice())
    ShowBox(frame, resources::SoundDeviceText, resources::SoundDeviceCaption, platform::MbOk | platform::MbIconWarning);
  if (!InitDisplayDevice(frame, core::systemRecord.renderModeInEffect))
    ShowBox(frame, resources::DisplayDeviceText, resources::DisplayDeviceCaption,
            platform::MbOk | platform::MbIconWarning);

  platform::DisplayMode desktop;
  if (platform::GetDesktopMode(desktop)) {
    core::systemRecord.desktopBitsPerPixel = desktop.bitsPerPixel;
    core::systemRecord.desktopHeight = desktop.height;
    core::systemRecord.desktopWidth = desktop.width;
  }

  return StartEngineThread();
}

int MessageLoop() {
  platform::Message message;
  while (platform::GetMessage(message)) {
    platform::TranslateMessage(message);
    platform::DispatchMessage(message);
  }
  return static_cast<int>(message.wParam);
}

// The UI thread's end after its loop (shell/game_end.h): the engine thread is stopped (bounded) before the
// persistent files are written, so that the files hold the final state and no script changes them while
// they are written; then the subsystems are shut down. Where the forced end has taken the end over, the UI
// thread parks instead and the forced end ends the process.
void ShutDown(int quitCode) {
  if (!EnterEndStage(EndStage::Ending, quitCode)) ParkUntilTheProcessEnds();
  if (!StopEngineThread())
    std::fprintf(stderr, "shell: the engine thread did not stop in time: the game ends without waiting for it\n");
  // The slot labels need no update any more (the game window stops the watcher when it goes, but a game
  // whose script has ended keeps its window to the end), and the files written now would only wake it.
  save::saveMenuWatcher.StopWatching();
  WriteEndFiles();
  if (!EnterEndStage(EndStage::FilesWritten, quitCode)) ParkUntilTheProcessEnds();
  platform::ReleaseInstanceLock();

  UnregisterSessionNotification(core::systemRecord.frameWindow);
  sound::cdPlayer.Shutdown();
  sound::midiPlayer.Shutdown();
  sound::ShutdownSoundDevice();
  ShutdownDisplayDevice();
}

}  // namespace

int WinMain(int argc, char** argv) {
  // A termination signal never ends the program by its default action, also while it ends by itself.
  platform::CatchEndSignalsUntilExit();
  if (!platform::InitPlatform()) return 0;
  platform::StartEndWatcher();
  int quitCode = 0;
  if (StartUp(argc, argv)) {
    quitCode = MessageLoop();
    ShutDown(quitCode);
  }
  // Start-up refused, or the files written: from here the static destructors may run.
  if (!EnterEndStage(EndStage::Exiting, quitCode)) ParkUntilTheProcessEnds();
  if (engineThread.IsRunning() || sound::midiPlayer.IsRunning() || save::saveMenuWatcher.IsRunning()) {
    // The engine thread or the save-menu watcher did not end in time, or the MIDI thread is still loading
    // the synthesizer's soundfont: the files are written, so end the process without running the
    // destructors of objects the thread may still use.
    platform::ExitProcessNow(quitCode);
  }
  platform::ShutdownPlatform();
  return quitCode;
}

}  // namespace shell
