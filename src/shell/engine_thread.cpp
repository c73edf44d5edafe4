#include "shell/engine_thread.h"

#include "core/plugin_module.h"
#include "core/random.h"
#include "core/system_record.h"
#include "graphics/display_device.h"
#include "graphics/system_surface.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/session_end.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "resources/startup_texts.h"
#include "save/save_slot_files.h"
#include "script/engine_hooks.h"
#include "script/script_context.h"
#include "shell/engine_stages.h"
#include "shell/frame_window.h"
#include "text/game_text_box.h"
#include "window/game_window.h"

namespace shell {

core::WorkerThread engineThread(&EngineThreadMain);

namespace {

void LoadPlugin() {
  if (core::pluginModule.load() != nullptr) return;
  core::pluginModule = platform::LoadLibrary(core::PluginFileName);  // missing: scripts are compiled unconverted
}

void FreePlugin() {
  platform::LibraryHandle module = core::pluginModule.exchange(nullptr);
  if (module != nullptr) platform::FreeLibrary(module);
}

// The game goes full screen when the desktop cannot hold the window beside itself (8 bits per pixel or
// less, or not larger than the window) or when the player left it full screen.
bool StartsFullScreen() {
  return core::systemRecord.desktopBitsPerPixel <= 8 || core::systemRecord.desktopHeight <= core::systemRecord.windowHeight ||
         core::systemRecord.desktopWidth <= core::systemRecord.windowWidth || core::systemRecord.fullScreen != 0;
}

void AddToTextWindowGroup(int32_t layer) {
  int32_t count = core::systemRecord.textWindowGroupCount;
  for (int32_t i = 0; i < count && i < 16; ++i)
    if (core::systemRecord.textWindowGroup[i] == layer) return;
  if (count >= 16) return;
  core::systemRecord.textWindowGroup[count] = layer;
  core::systemRecord.textWindowGroupCount = count + 1;
}

}  // namespace

int EngineThreadMain(core::WorkerThread*) {
  int result = EngineRun();
  platform::PostMessage(core::systemRecord.frameWindow, platform::WmDestroy, 0, 0);
  return result;
}

int EngineRun() {
  core::SeedRandomFromClock(platform::TimeGetTime());
  save::DeleteSaveSlot(0);
  LoadPlugin();

  int width = core::systemRecord.windowWidth;
  int height = core::systemRecord.windowHeight;
  window::gameWindow.width = width;
  window::gameWindow.height = height;
  window::gameWindow.x = (platform::ScreenWidth() - width) / 2;
  window::gameWindow.y = (platform::ScreenHeight() - height) / 2;
  window::gameWindow.engineThreadId = platform::CurrentThreadId();
  window::gameWindow.RequestCreate();
  if (window::gameWindow.window == nullptr) {
    // Without its window the game cannot be shown or played: start-up ends as the other refusals do. A
    // session that ends while the window is being made is no failure of the window: it just ends.
    if (!platform::SessionEnding())
      (void)platform::MessageBox(nullptr, resources::Pick(resources::GameWindowText),
                                 resources::Pick(resources::GameWindowCaption), platform::MbOk | platform::MbIconError);
    core::systemRecord.quitRequested = 1;
    FreePlugin();
    return 0;
  }
  (void)graphics::displayDevice.CreateDirect3DDevice(window::gameWindow.window, width, height, false,
                                                     core::systemRecord.waitForVerticalSync != 0,
                                                     core::systemRecord.keepDesktopResolution != 0);
  graphics::LoadSystemSurface();

  if (StartsFullScreen()) {
    core::systemRecord.fullScreen = 0;
    platform::SendMessage(window::gameWindow.window, platform::WmCommand, core::CmdFullScreen, 0);
  }
  window::gameWindow.Show(true);
  RedrawWholeWindow(width, height);

  script::ScriptContext& context = script::scriptContext;
  do {
    core::systemRecord.restartRequest = 0;
    core::systemRecord.autoMode = 0;
    // A text box belongs to the page that made it: the title starts without one.
    text::DeleteTextBox();
    PrepareLayersForTitlePass();
    (void)context.SelectTextLayer(10);
    AddToTextWindowGroup(10);
    script::ClearHistoryRing(context);
    context.CallScriptFile("start.mvs");
    context.Run();
  } while (core::systemRecord.restartRequest == 1 && core::systemRecord.quitRequested == 0 &&
           core::systemRecord.frameWindowClosed == 0);

  if (core::systemRecord.fullScreen != 0) {
    // Leave full screen before the end, and record that the game was left in full screen.
    platform::SendMessage(window::gameWindow.window, platform::WmCommand, core::CmdWindowed, 0);
    core::systemRecord.fullScreen = 1;
  }
  ReleaseLayers();
  graphics::FreeSystemSurface();
  FreePlugin();
  return 0;
}

}  // namespace shell
