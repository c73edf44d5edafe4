// Scenes of a running game for the state image tests: a game folder with pictures and scripts, a script
// context with its own layer manager, and what a player would see of the state (the composed picture, the
// variables, the frames about to run, the sounds, the settings) written out for comparison.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/sound/voice_history.h"
#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "graphics/sprite.h"
#include "platform/clock.h"
#include "script/script_context.h"
#include "script/wait_loops.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"
#include "support/image_maker.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"
#include "window/game_window.h"

namespace savetest {

constexpr int PictureWidth = 640;
// The size of the composed picture; PictureDifference turns pixel indexes back into (x, y) with
// the width.
constexpr int PictureHeight = 480;

// A picture of a diagonal gradient, so that any shift of a layer shows.
inline std::vector<uint8_t> GradientBmp(int width, int height, uint32_t tint) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.values.push_back(tint ^ static_cast<uint32_t>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x + y) & 0xFF)));
  return MakeBmp(picture);
}

// A 64 × 32 ".mvg" with an alpha image and a frame table: character 0 plays four 16 × 16 cells in a loop
// (100 ms each), character 1 is one still cell.
inline std::vector<uint8_t> CharacterMvg() {
  BmpPicture colour;
  colour.width = 64;
  colour.height = 32;
  // Copied while colour's pixel list is still empty, so alpha takes only the size and gets its own
  // pixels in the loop.
  BmpPicture alpha = colour;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Red steps with each 16-pixel column (0, 60, 120, 180), so each cell of character 0 has its
      // own colour and a wrong frame shows in the picture; green rises by 8 a row.
      colour.values.push_back(static_cast<uint32_t>(((x / 16) * 60) << 16 | (y * 8) << 8 | 0x40));
      // Alpha is white on every seventh diagonal and elsewhere a grey that grows with x, up to 189
      // at x = 63.
      alpha.values.push_back((x + y) % 7 == 0 ? 0xFFFFFFu : static_cast<uint32_t>((x * 3) * 0x010101));
    }
  }
  // Four 16 × 16 cells of 100 ms for character 0, an all-zero record, then character 1's one 32 ×
  // 16 cell at (0, 16).
  std::vector<FrameRecord> table = {
      {0, 0, 16, 16, 100, 0, 0, 0}, {16, 0, 16, 16, 100, 0, 0, 0}, {32, 0, 16, 16, 100, 0, 0, 0},
      {48, 0, 16, 16, 100, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},       {0, 16, 32, 16, 0, 0, 0, 0}};
  return MakeMvg({.colour = MakeBmp(colour), .alpha = MakeBmp(alpha), .frameTable = FrameTableBytes(table)});
}

// The game folder of the tests, made the working directory: bg.bmp (640 × 480), small.bmp (100 × 80),
// chara.mvg (above), mask.bmp (an alpha picture for small.bmp).
class GameFolder : public testsupport::WorkingTempFolder {
 public:
  // Each fixture builds its own folder and writes all four files when it is constructed.
  GameFolder() {
    Write("bg.bmp", GradientBmp(PictureWidth, PictureHeight, 0x102030));
    Write("small.bmp", GradientBmp(100, 80, 0x00FF00));
    Write("mask.bmp", GradientBmp(100, 80, 0x808080));
    Write("chara.mvg", CharacterMvg());
  }
};

// A script context of its own with a layer manager, the system record and the particles at their start,
// and the two layers every pass of the title loop makes: 10, the text layer, and 11.
struct Game {
  Game() {
    // Resets shared state first, so what earlier games left in the system record, the particles or
    // the window does not leak into this one.
    ResetShared();
    context = std::make_unique<script::ScriptContext>();
    manager = std::make_unique<graphics::GraphicLayerManager>();
    // The context holds only a raw pointer to the manager this Game owns.
    context->layerManager = manager.get();
    graphics::GraphicLayer* text = manager->CreateLayer(10);
    text->MoveTo(24, 382);
    text->textRect = {10, 5, 586, 78};
    text->visible = 1;
    manager->CreateLayer(11)->visible = 1;
    (void)context->SelectTextLayer(10);
    sound::SetPendingVoiceNames(*context, std::nullopt);
  }
  ~Game() {
    // Destroys the context while the manager it points at still exists; left to the default, the
    // members would go in reverse declaration order, manager first.
    context.reset();
    {
      // The manager and its layers are freed while the engine lock is held.
      graphics::EngineLockHold hold(graphics::engineLock);
      manager.reset();
    }
    // Resets again, so the next test starts from the start values even before it builds a Game.
    ResetShared();
  }

  // What the scenes change outside the context: back to the start values.
  static void ResetShared() {
    // Puts back the system record, particle and window fields that the scenes and tests here set;
    // a new shared field set by a scene has to be added here too or it reaches the next test.
    core::SystemRecord& record = core::systemRecord;
    record.saveEnabled = 0;
    record.loadEnabled = 0;
    record.scriptTimers.fill(0);
    record.tteRegister = 0;
    record.selectNormalColour = 0x030303;
    record.selectFocusColour = 0xFFFFFF;
    record.selectChosenNormalColour = -1;
    record.selectChosenFocusColour = -1;
    record.selectModeKind = 0;
    record.selectModeValue1 = 0;
    record.selectModeValue2 = 0;
    record.selectPositionLayer = 0;
    record.selectPositionX = 0;
    record.selectPositionY = 0;
    record.selectPositionStepX = 0;
    record.selectPositionStepY = 30;
    record.saveDataWithoutScriptData = 0;
    record.saveDataWithoutGraphicLayer.clear();
    record.saveDataWithoutGraphicTransmittance.clear();
    record.saveDataIntoKeyWaitIconNumber = 0;
    record.saveDataIntoMouseCursor = 0;
    graphics::ParticleState& particles = graphics::particleState;
    particles.mode = graphics::ParticleMode::Off;
    particles.spawnInterval = 0;
    particles.spawnCountdown = 0;
    particles.spawnLeft = particles.spawnTop = particles.spawnRight = particles.spawnBottom = 0;
    // -1 in every particle layer slot.
    for (auto& layer : particles.layers) layer = -1;
    {
      graphics::EngineLockHold hold(graphics::engineLock);
      // Frees the particle picture under the engine lock, as BuildParticles loads it under that
      // lock.
      graphics::particleSurface.Free();
    }
    window::gameWindow.drawStopped = 0;
  }

  std::unique_ptr<script::ScriptContext> context;
  std::unique_ptr<graphics::GraphicLayerManager> manager;
};

// The layers composed into a white picture of the game's size, pixel by pixel.
inline std::vector<uint32_t> ComposedPicture(graphics::GraphicLayerManager& manager) {
  graphics::Surface picture;
  EXPECT_TRUE(picture.Create(PictureWidth, PictureHeight));
  // Starts from white, so places no layer covers have a known colour.
  picture.Fill(0x00FFFFFF);
  (void)manager.ComposeAllLocked(&picture, {0, 0, PictureWidth, PictureHeight});
  auto pixels = picture.ColourPixels();
  // Copies the pixels out, so the result outlives the local surface.
  return {pixels.begin(), pixels.end()};
}

// How many pixels differ (with the first one named), for a readable failure.
inline std::string PictureDifference(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual) {
  if (expected.size() != actual.size()) return "pictures of different sizes";
  size_t count = 0, first = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != actual[i] && count++ == 0) first = i;
  // An empty string means identical; the tests compare against "".
  if (count == 0) return {};
  std::ostringstream text;
  text << count << " pixels differ, the first at (" << first % PictureWidth << ", " << first / PictureWidth << ")";
  return text.str();
}

// Everything of the state a player meets again after a load except the picture, one line per item.
inline std::string DescribeState(script::ScriptContext& context) {
  std::ostringstream out;
  const core::SystemRecord& record = core::systemRecord;
  // Only nonzero flags and non-null strings are printed, so an empty but set String shows as
  // String[i]="" and stays apart from a null one.
  for (int i = 0; i < script::FlagCount; ++i)
    if (context.Flag[static_cast<size_t>(i)] != 0) out << "Flag[" << i << "]=" << context.Flag[static_cast<size_t>(i)] << "\n";
  for (int i = 0; i < script::StringCount; ++i)
    if (!context.String.IsNull(i)) out << "String[" << i << "]=\"" << context.String.Get(i) << "\"\n";
  // Walks from the bottom frame through callee links, one line per frame followed by its code and
  // locals.
  for (script::ScriptFrame* frame = context.bottomFrame; frame != nullptr; frame = frame->callee) {
    out << "frame " << frame->scriptName << " pc " << frame->pc << " next " << frame->nextPc << " ends " << frame->codeCount
        << " pending " << frame->pendingTarget << "/" << int(frame->pendingAssignment) << " skip " << frame->frameSkipMode
        << " submenu " << int(frame->subMenuEnabled) << " select " << frame->selectId << "/" << frame->selectIdSet
        << " marks " << frame->seenMarkCount << "\n  code " << DescribeCode(frame->script) << "\n  locals";
    for (int32_t i = 0; i < frame->localCount(); ++i) {
      const script::LocalVariable* made = frame->FindLocal(static_cast<size_t>(i));
      // A local never made prints as a default LocalVariable.
      const script::LocalVariable local = made != nullptr ? *made : script::LocalVariable{};
      out << " " << local.type << ":" << local.value << ":" << local.text;
    }
    out << "\n";
  }
  {
    // The sound list is read under the sound lock, the layers below under the engine lock.
    std::lock_guard guard(sound::soundLock);
    for (const auto& sound : context.soundManager->Sounds())
      out << "sound " << sound->number << " \"" << sound->fileName.value_or("(none)") << "\" playing "
          << int(sound->playing) << " looping " << int(sound->looping) << " streamed " << int(sound->streamed)
          << " volume " << sound->volume << " loop back " << sound->loopBackIndex << "\n";
  }
  {
    graphics::EngineLockHold hold(graphics::engineLock);
    for (const auto& layer : context.layerManager->Layers()) {
      out << "layer " << layer->number << " at " << layer->x << "," << layer->y << " shown " << int(layer->visible)
          << " kind " << int(layer->graphic.Kind()) << " \"" << layer->graphic.ColourFileName() << "\" \""
          << layer->graphic.AlphaFileName() << "\" transmittance " << layer->transmittance << " text " << layer->cursorX
          << "," << layer->cursorY << " in " << layer->textRect.left << "," << layer->textRect.top << ","
          << layer->textRect.right << "," << layer->textRect.bottom << " font " << layer->fontSlot << " colours "
          << layer->textColour << "," << layer->shadowColour << "," << layer->borderColour << " move "
          << int(layer->moveMode) << " scale " << int(layer->scaleActive) << ":" << layer->scaleX << "x" << layer->scaleY
          << " rotation " << layer->rotation << " sprites " << layer->SpriteCount() << "\n";
      for (const auto& sprite : layer->sprites) {
        // Empty sprite slots are skipped.
        if (sprite == nullptr) continue;
        out << "  sprite kind " << int(sprite->kind) << " at " << sprite->x << "," << sprite->y << " size "
            << sprite->width << "x" << sprite->height << " shown " << int(sprite->visible) << " frame "
            << sprite->frameIndex << "/" << sprite->FrameCount() << " countdown " << sprite->countdown << " mode "
            << sprite->animationMode << " character " << sprite->characterNumber << " script "
            << sprite->scriptSpriteNumber << "/" << int(sprite->createdByScript) << " id " << sprite->id
            << " text \"" << sprite->text << "\" surface " << (sprite->surface != nullptr) << "\n";
      }
    }
  }
  // -1 when the context has no text layer.
  out << "text layer " << (context.textLayer != nullptr ? context.textLayer->number : -1) << "\n";
  const graphics::ParticleState& particles = graphics::particleState;
  out << "particles " << int(particles.mode.load()) << " every " << particles.spawnInterval << " next "
      << particles.spawnCountdown << " in " << particles.spawnLeft << "," << particles.spawnTop << ","
      << particles.spawnRight << "," << particles.spawnBottom << " \"" << graphics::particleSurface.ColourFileName()
      << "\" layers";
  for (const auto& layer : particles.layers) out << " " << layer;
  out << "\nsettings cd " << context.cdTrack << "/" << context.cdLoop << " save " << int(record.saveEnabled) << " load "
      << int(record.loadEnabled) << " select transition " << context.selectTransitionKind << "/"
      << context.selectTransitionTime << " masks " << context.selectFunctionMask << "/"
      << context.mouseSelectFunctionMask << " choice " << record.selectNormalColour << "," << record.selectFocusColour
      << "," << record.selectModeKind << "," << record.selectModeValue1 << "," << record.selectModeValue2 << ","
      << record.selectPositionLayer << "," << record.selectPositionX << "," << record.selectPositionY << ","
      << record.selectPositionStepX << "," << record.selectPositionStepY << " chosen "
      << record.selectChosenNormalColour << "," << record.selectChosenFocusColour << " tte " << record.tteRegister
      << " icon " << int(context.keyWaitIconOn) << "/" << context.keyWaitIconCharacter << " frozen "
      << int(context.drawingStoppedAtLoad) << " voices \"" << sound::PendingVoiceNames(context).value_or("(none)")
      << "\"\n";
  // Timers by the time they have run, to the second (the saving and loading take a moment).
  const uint32_t now = platform::TimeGetTime();
  out << "timers";
  // Each timer prints whole seconds, rounded: a start 5400 ms back prints 5, one 5600 ms back
  // prints 6, and an unstarted timer (start 0) prints -1.
  for (int32_t start : record.scriptTimers) out << " " << (start == 0 ? -1 : (script::TimerElapsed(start, now) + 500) / 1000);
  out << "\n";
  return out.str();
}

// A state image of the context at the end of a file that begins with `lead` bytes of another section.
inline std::vector<uint8_t> SaveState(script::ScriptContext& context, size_t lead = 72) {
  // The lead bytes are set to 0xAB; WriteStateImage then adds the image after them, so its header
  // sits at offset lead.
  std::vector<uint8_t> file(lead, 0xAB);
  EXPECT_TRUE(context.WriteStateImage(file));
  return file;
}

// --- scenes ---

// A visible layer with a picture loaded from the game folder at (x, y).
inline graphics::GraphicLayer* LoadedLayer(Game& game, int32_t number, const char* file, int32_t x = 0, int32_t y = 0) {
  graphics::GraphicLayer* layer = game.manager->CreateLayer(number);
  // A failed load is recorded but the layer is returned anyway, so the scene goes on.
  EXPECT_TRUE(layer->LoadGraphic(file));
  layer->MoveTo(x, y);
  layer->visible = 1;
  return layer;
}

inline void BuildVariables(Game& game) {
  script::ScriptContext& context = *game.context;
  context.Flag[0] = 7;
  // Flags at the first, an inner and the last index, with a negative value and 65535.
  context.Flag[1234] = -99;
  context.Flag[script::FlagCount - 1] = 65535;
  context.String.Set(0, "first");
  context.String.Set(5, "");  // an empty text is kept apart from a null entry
  // The last String index, with a text holding non-ASCII bytes.
  context.String.Set(script::StringCount - 1, "\x82\xa0\x82\xa2 last");
  context.cdTrack = 3;
  context.cdLoop = 1;
  context.selectTransitionKind = 7;
  context.selectTransitionTime = 450;
  context.selectFunctionMask = 5;
  context.mouseSelectFunctionMask = 3;
  context.keyWaitIconOn = 1;
  context.keyWaitIconCharacter = 6;
  core::SystemRecord& record = core::systemRecord;
  record.saveEnabled = 1;
  record.loadEnabled = 1;
  record.selectNormalColour = 0x112233;
  record.selectFocusColour = 0x445566;
  record.selectModeKind = 2;
  record.selectModeValue1 = 10;
  record.selectModeValue2 = 20;
  record.selectPositionLayer = 12;
  record.selectPositionX = 30;
  record.selectPositionY = 40;
  record.selectPositionStepX = 5;
  record.selectPositionStepY = 33;
  record.selectChosenNormalColour = 0x777777;
  record.selectChosenFocusColour = 0x888888;
  record.tteRegister = 4321;
  const uint32_t now = platform::TimeGetTime();
  // Timers started 5 s and 60 s before now; DescribeState shows them as 5 and 60.
  record.scriptTimers[0] = static_cast<int32_t>(now - 5000);  // started 5 s ago
  record.scriptTimers[3] = static_cast<int32_t>(now - 60000);
  // Two voice names separated by a tab.
  sound::SetPendingVoiceNames(context, std::string("v001.ogg\tv002.ogg"));
}

inline void BuildLayers(Game& game) {
  // One layer per feature: a picture, a picture pair with its mask and a transmittance, a scale, a
  // rotation, a hidden picture, a filter with no picture, and the text layer's settings.
  LoadedLayer(game, 0, "bg.bmp");
  graphics::GraphicLayer* paired = game.manager->CreateLayer(3);
  (void)paired->LoadGraphicPair("small.bmp", "mask.bmp");
  paired->MoveTo(100, 50);
  paired->visible = 1;
  paired->SetTransmittance(300);
  graphics::GraphicLayer* scaled = LoadedLayer(game, 5, "chara.mvg", 300, 200);
  scaled->SetScaleCentre(10, 5);
  scaled->SetScale(2.0, 1.5);
  graphics::GraphicLayer* turned = LoadedLayer(game, 6, "small.bmp", 420, 300);
  turned->SetRotationCentre(50, 40);
  turned->SetRotation(250);
  LoadedLayer(game, 7, "small.bmp", 20, 380)->visible = 0;
  graphics::GraphicLayer* filter = game.manager->CreateLayer(20);
  (void)filter->graphic.SetKind(graphics::SurfaceKind::FilterSepia);
  filter->visible = 1;
  // Layer 10 comes from the Game constructor.
  graphics::GraphicLayer* text = game.manager->FindLayer(10);
  text->MoveTo(30, 370);
  text->textRect = {12, 6, 580, 80};
  text->cursorX = 130;
  text->cursorY = 29;
  text->fontSlot = 3;
  text->textColour = 0x00FFEE;
  text->shadowColour = 0x101010;
  text->borderColour = 0x202020;
  text->keyWaitIconPlacement = 2;
  text->keyWaitIconOffsetX = 4;
  text->keyWaitIconOffsetY = -2;
}

inline void BuildSprites(Game& game) {
  LoadedLayer(game, 0, "bg.bmp");
  graphics::GraphicLayer* source = LoadedLayer(game, 2, "chara.mvg");
  // Hidden: it lends its chara.mvg picture to the sprites but is not drawn itself.
  source->visible = 0;
  graphics::GraphicLayer* sprites = game.manager->CreateLayer(8);
  sprites->MoveTo(40, 60);
  sprites->visible = 1;
  // A failed ASSERT here returns from this lambda alone.
  auto add = [&](std::unique_ptr<graphics::Sprite> sprite) {
    sprite->kind = graphics::SpriteKind::Image;
    ASSERT_TRUE(sprites->AttachSprite(std::move(sprite)));
  };
  auto looping = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(looping->SetFromCharacter(source, 0, 10, 10, 2, 1));
  add(std::move(looping));
  auto once = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(once->SetFromCharacter(source, 0, 60, 10, 104, 1));
  add(std::move(once));
  auto still = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(still->SetFromCharacter(source, 1, 110, 10, 0, 1));
  // A sprite made by a script, with script number 4 and id 9.
  still->createdByScript = 1;
  still->scriptSpriteNumber = 4;
  still->id = 9;
  add(std::move(still));
  // A frame list of three records handed to the sprite directly instead of taken from the file's
  // table.
  const std::vector<graphics::CharacterFrame> list = {{48, 0, 16, 16, 70, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1},
                                                      {32, 0, 16, 16, 0, 0, 0, 0}};
  auto listed = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(listed->SetFrameList(&source->graphic, 10, 60, 3, 1, list));
  add(std::move(listed));
  auto hidden = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(hidden->SetFromCharacter(source, 1, 200, 200, 0, 0));
  add(std::move(hidden));
  (void)game.manager->Tick(250);  // the animations are part way through their frames
}

inline void BuildSounds(Game& game) {
  // Four sounds: a looping one, a quieter looping one, one named but never played, and a
  // tab-separated list with loop back index 1; the hostile cases need at least two sound records.
  sound::SoundManager& sounds = *game.context->soundManager;
  sound::SoundObject* music = sounds.CreateSound(1);
  music->SetName("music.ogg");
  (void)music->Play(sound::PlayMode::Looping);
  sound::SoundObject* quiet = sounds.CreateSound(9);
  quiet->SetName("wind.wav");
  (void)quiet->SetVolume(500);
  (void)quiet->Play(sound::PlayMode::Looping);
  sound::SoundObject* named = sounds.CreateSound(30);
  named->SetName("later.wav");
  sound::SoundObject* list = sounds.CreateSound(31);
  list->SetName("a.wav\tb.wav");
  list->loopBackIndex = 1;
}

inline script::CompiledScript ScriptOf(const ScriptWriter& writer) { return writer.Script(); }

// A frame pushed onto the context running the script under the name, with its read marks.
inline script::ScriptFrame* PushScript(script::ScriptContext& context, const char* name, const ScriptWriter& writer) {
  script::CompiledScript script = ScriptOf(writer);
  // The code count sizes the read-mark block the store hands out for this name.
  const uint32_t count = static_cast<uint32_t>(script.CodeCount());
  script::ScriptFrame* frame = context.PushFrame();
  frame->Adopt(name, std::move(script), core::seenTextStore.GetBlock(name, count), count);
  return frame;
}

inline void BuildFrames(Game& game) {
  // The game folder holds no start.mvs or menu.mvs, so these frames can come back only from their
  // stored code.
  script::ScriptContext& context = *game.context;
  ScriptWriter bottom;
  bottom.Call("Wait", {ScriptArg::Int(10)})
      .Label("again")
      .Assign(ScriptArg::Local(0), {ScriptArg::Int(5)})
      .Call("ScriptCall", {ScriptArg::Text("menu.mvs")})
      .Call("Wait", {ScriptArg::Local(1)});
  script::ScriptFrame* first = PushScript(context, "start.mvs", bottom);
  first->pc = 7;
  first->nextPc = 10;
  // MakeLocal is called for each assignment; the first call makes the local and later calls reach
  // the same slot, as the two locals' settings show.
  first->MakeLocal(0)->type = script::LocalVariable::Integer;
  first->MakeLocal(0)->value = 5;
  first->MakeLocal(1)->type = script::LocalVariable::Text;
  first->MakeLocal(1)->text = "\x82\xa0 text";

  ScriptWriter menu;
  menu.Call("Random", {ScriptArg::Int(3)}).Target(ScriptArg::Flag(2)).Call("Random", {ScriptArg::Int(9)});
  script::ScriptFrame* top = PushScript(context, "menu.mvs", menu);
  top->pc = 4;
  top->nextPc = 4;
  // The top frame is left in the middle of an assignment, with its skip mode, submenu and choice
  // settings changed from the start values.
  top->pendingTarget = 3;
  top->pendingAssignment = 1;
  top->frameSkipMode = 2;
  top->subMenuEnabled = 1;
  top->selectId = 4;
  top->selectIdSet = 1;
}

// Story text in the message window (layer 10), part of a page: glyphs of two lines, the cursor after them.
inline void BuildText(Game& game) {
  LoadedLayer(game, 0, "bg.bmp");
  graphics::GraphicLayer* window = game.manager->FindLayer(10);
  window->textColour = 0x20E0E0;
  window->shadowColour = 0x101010;
  // Four glyphs on the first line, a new line, then two more, leaving the cursor after them.
  for (const char* character : {"\x82\xa0", "\x82\xa2", "A", "\x8e\x9a"}) ASSERT_TRUE(window->PutCharacterCurrentFont(character));
  ASSERT_TRUE(window->NewLine());
  for (const char* character : {"b", "\x82\xa4"}) ASSERT_TRUE(window->PutCharacterCurrentFont(character));
  // A text sprite beside the glyphs; the assertion after it confirms its glyphs got a surface.
  ASSERT_NE(window->AddTextSprite("\x95\xb6\x8e\x9a", 2, 0xFFFFFF, 300, 10, 2, -1, -1), nullptr);
  ASSERT_NE(window->sprites.front()->surface, nullptr) << "the glyphs are rendered";
}

inline void BuildParticles(Game& game) {
  graphics::ParticleState& particles = graphics::particleState;
  // Each value differs from what ResetShared puts back, so a load that missed one would show in
  // the description.
  particles.mode = graphics::ParticleMode::Snow;
  particles.spawnInterval = 50;
  particles.spawnCountdown = 20;
  particles.spawnLeft = 10;
  particles.spawnTop = 0;
  particles.spawnRight = 630;
  particles.spawnBottom = 470;
  particles.layers[0] = 30;
  particles.layers[1] = 31;
  // The lock is held until the function returns, so the particle picture loads under it.
  graphics::EngineLockHold hold(graphics::engineLock);
  ASSERT_TRUE(graphics::particleSurface.LoadFile("chara.mvg"));
}

// The player goes on after saving: a bit of everything changes.
inline void PlayOn(Game& game) {
  // Changes something in each area DescribeState and ComposedPicture show, so a load that left any
  // of it as played on would fail the comparison.
  script::ScriptContext& context = *game.context;
  context.Flag[0] = 1000;
  context.Flag[77] = 1;
  context.String.Set(0, "changed");
  context.String.Set(9, "new");
  context.cdTrack = 0;
  LoadedLayer(game, 44, "small.bmp", 5, 5);
  // Guarded, as scenes without layer 0 have nothing to move.
  if (graphics::GraphicLayer* background = game.manager->FindLayer(0)) background->MoveTo(-30, 12);
  game.manager->DeleteLayer(8);
  (void)game.manager->Tick(1000);
  sound::SoundObject* other = context.soundManager->CreateSound(60);
  other->SetName("other.wav");
  (void)other->Play(sound::PlayMode::Looping);
  // An extra frame on top of the stack, which the load must take away.
  context.PushFrame()->Adopt("other.mvs", ScriptOf(ScriptWriter().Call("Wait")), nullptr, 0);
  graphics::particleState.mode = graphics::ParticleMode::Petals;
  // Timer 0 becomes unstarted, which the load must undo.
  core::systemRecord.scriptTimers[0] = 0;
  core::systemRecord.saveEnabled = 0;
  sound::SetPendingVoiceNames(context, std::nullopt);
}

}  // namespace savetest
