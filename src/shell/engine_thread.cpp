#include "shell/engine_thread.h"

#include "shell/system_surface.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "save/save_slot_files.h"
#include "script/engine_hooks.h"
#include "script/script_context.h"
#include "shell/engine_stage_hooks.h"
#include "shell/frame_window.h"
#include "shell/game_window.h"
#include "shell/plugin_module.h"
#include "shell/random.h"
#include "shell/system_record.h"

namespace shell {

WorkerThread engineThread(&EngineThreadMain);

namespace {

void LoadPlugin() {
  if (pluginModule.load() != nullptr) return;
  pluginModule = platform::LoadLibrary(PluginFileName);  // missing: scripts are compiled unconverted
}

void FreePlugin() {
  platform::LibraryHandle module = pluginModule.exchange(nullptr);
  if (module != nullptr) platform::FreeLibrary(module);
}

// The game goes full screen when the desktop cannot hold the window beside itself (8 bits per pixel or
// less, or not larger than the window) or when the player left it full screen.
bool StartsFullScreen() {
  return systemRecord.desktopBitsPerPixel <= 8 || systemRecord.desktopHeight <= systemRecord.windowHeight ||
         systemRecord.desktopWidth <= systemRecord.windowWidth || systemRecord.fullScreen != 0;
}

void AddToTextWindowGroup(int32_t layer) {
  int32_t count = systemRecord.textWindowGroupCount;
  for (int32_t i = 0; i < count && i < 16; ++i)
    if (systemRecord.textWindowGroup[i] == layer) return;
  if (count >= 16) return;
  systemRecord.textWindowGroup[count] = layer;
  systemRecord.textWindowGroupCount = count + 1;
}

}  // namespace

int EngineThreadMain(WorkerThread*) {
  int result = EngineRun();
  platform::PostMessage(systemRecord.frameWindow, platform::WmDestroy, 0, 0);
  return result;
}

int EngineRun() {
  SeedRandom(platform::TimeGetTime());
  save::DeleteSaveSlot(0);
  LoadPlugin();

  int width = systemRecord.windowWidth;
  int height = systemRecord.windowHeight;
  gameWindow.width = width;
  gameWindow.height = height;
  gameWindow.x = (platform::ScreenWidth() - width) / 2;
  gameWindow.y = (platform::ScreenHeight() - height) / 2;
  gameWindow.RequestCreate();
  (void)CreateDirect3DDevice(gameWindow.window, width, height, false, systemRecord.waitForVerticalSync != 0,
                             systemRecord.keepDesktopResolution != 0);
  LoadSystemSurface();

  if (StartsFullScreen()) {
    systemRecord.fullScreen = 0;
    platform::SendMessage(gameWindow.window, platform::WmCommand, CmdFullScreen, 0);
  }
  gameWindow.Show(true);
  RedrawWholeWindow(width, height);

  script::ScriptContext& context = script::scriptContext;
  do {
    systemRecord.restartRequest = 0;
    systemRecord.autoMode = 0;
    PrepareLayersForTitlePass();
    (void)context.SelectTextLayer(10);
    AddToTextWindowGroup(10);
    script::ClearHistoryRing(context);
    context.CallScriptFile("start.mvs");
    context.Run();
  } while (systemRecord.restartRequest == 1 && systemRecord.quitRequested == 0 &&
           systemRecord.frameWindowClosed == 0);

  if (systemRecord.fullScreen != 0) {
    // Leave full screen before the end, and record that the game was left in full screen.
    platform::SendMessage(gameWindow.window, platform::WmCommand, CmdWindowed, 0);
    systemRecord.fullScreen = 1;
  }
  ReleaseLayers();
  FreeSystemSurface();
  FreePlugin();
  return 0;
}

}  // namespace shell
