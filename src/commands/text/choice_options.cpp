/*
 * Scans a choice's option block without running it, turning each option command at the block's own
 * brace level into a numbered selection area with text or image sprites and sounds. Assignments
 * met between options are evaluated and stored as they come, so later options read their values.
 * Scan walks the records and hands each option command to Option, which filters it, gives it the
 * next number and picks a builder by kind. Every sprite made is stamped with layout.spriteId and
 * its serial kept in layout.sprites. LinkAreas and RelinkAreas record each area's sprites and
 * sounds by serial, then later restore only those that still exist.
 */
#include "commands/text/choice_options.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/saturate.h"
#include "script/assignment_command.h"
#include "script/instruction_loop.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"
#include "text/chosen_options.h"
#include "text/select_area_manager.h"
#include "text/sprite_serials.h"

namespace text {

namespace {

// A text option's area begins this far above its text.
constexpr int32_t TextOptionInset = 5;
// Bytes of an option's text that are drawn at most.
constexpr size_t MaxOptionTextBytes = 1023;
// Animation modes of option images: still, and played once (the delayed image of IndicateUsualTimeCase).
constexpr int32_t StillImage = 0;
constexpr int32_t PlayOnce = 4;
// The text colour without a text layer.
constexpr int32_t White = 0xFFFFFF;
// Bits of the flags argument of MouseCase and MouseCase2, and of MouseKeyCase.
constexpr int32_t FlagNoSelectCursor = 0x01;
constexpr int32_t FlagIgnoredByHover = 0x02;
constexpr int32_t FlagNotDecidable = 0x04;
constexpr int32_t FlagHiddenFromKeys = 0x08;
// Read only by MouseKeyCase, where it sets repeatOrHeld; the other four bits are read only by
// ApplyMouseFlags.
constexpr int32_t FlagButtonHeld = 0x20;

// One value per option command name. Case2 and MouseCase2 differ from Case and MouseCase only by a
// leading condition argument.
enum class OptionKind {
  Case,
  Case2,
  MouseCase,
  MouseCase2,
  MouseKeyCase,
  KeyTableCase,
  IndicateCase,
  IndicateUsualCase,
  IndicateUsualTimeCase,
  TimeInterrupt,
  AlreadyIndicatePreceding,
};

// The option commands by name. KeyCase belongs to the family but is never an option.
bool OptionKindOfName(std::string_view name, OptionKind& kind) {
  // Linear, exact, case-sensitive match over the eleven names. Any other command, KeyCase
  // included, returns false and leaves kind untouched.
  static constexpr std::pair<std::string_view, OptionKind> names[] = {
      {"Case", OptionKind::Case},
      {"Case2", OptionKind::Case2},
      {"MouseCase", OptionKind::MouseCase},
      {"MouseCase2", OptionKind::MouseCase2},
      {"MouseKeyCase", OptionKind::MouseKeyCase},
      {"KeyTableCase", OptionKind::KeyTableCase},
      {"IndicateCase", OptionKind::IndicateCase},
      {"IndicateUsualCase", OptionKind::IndicateUsualCase},
      {"IndicateUsualTimeCase", OptionKind::IndicateUsualTimeCase},
      {"TimeInterrupt", OptionKind::TimeInterrupt},
      {"AlreadyIndicatePreceding", OptionKind::AlreadyIndicatePreceding},
  };
  for (const auto& [text, value] : names) {
    if (text != name) continue;
    kind = value;
    return true;
  }
  return false;
}

using platform::SaturateToInt32;

// At most MaxOptionTextBytes of the text, never cutting a double-byte character in two.
std::string_view DrawnText(std::string_view text) {
  // end moves one character at a time. A lead byte takes two bytes only when a byte follows it, so
  // a lead byte at the very end counts as one. Example: 1022 single bytes followed by a
  // double-byte character stop at 1022, because 1022 + 2 > 1023.
  size_t end = 0;
  while (end < text.size()) {
    const size_t step = platform::IsLeadByte(static_cast<uint8_t>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > MaxOptionTextBytes) break;
    end += step;
  }
  return text.substr(0, end);
}

// The arguments of one option command; an argument is there when the instruction has it.
class OptionArguments {
 public:
  // first shifts every index, so with first 1, Int(0) reads the instruction's second argument.
  // Count is clamped at 0, so Has is false for every index when the command has fewer arguments
  // than first.
  OptionArguments(const script::Arguments& arguments, int32_t first) : arguments(arguments), first(first) {}
  int32_t Count() const { return std::max(0, arguments.Count() - first); }
  bool Has(int32_t index) const { return index < Count(); }
  int32_t Int(int32_t index) const { return arguments.Int(first + index); }
  std::string_view Text(int32_t index) const { return arguments.Text(first + index); }

 private:
  const script::Arguments& arguments;
  int32_t first;  // Case2 and MouseCase2 read their condition first and the rest as their plain forms
};

// Holds the running state of one scan. nextNumber hands out area numbers in command order.
// previousChosen and lastTextPosition carry facts from one option command to an
// AlreadyIndicatePreceding that follows it.
class OptionScanner {
 public:
  OptionScanner(script::ScriptContext& context, script::ScriptFrame& frame, SelectAreaManager& areas,
                ChoiceLayout& layout)
      : context(context), frame(frame), areas(areas), layout(layout), record(core::systemRecord) {}

  void Scan(int32_t start);

 private:
  void Option(OptionKind kind, int32_t blockPosition, const script::Arguments& arguments);
  void TextOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition, bool chosen);
  void MouseOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition, bool conditionMet,
                   bool withDisabledImage);
  void MouseKeyOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition);
  void HoverOption(OptionKind kind, const OptionArguments& arguments, int32_t number, int32_t blockPosition);
  void AlreadyIndicator(const OptionArguments& arguments, int32_t number);
  void Assign(int32_t target, int32_t position, int32_t count);

  bool ChosenBefore(int32_t number, int32_t blockPosition) const;
  SelectArea* NewArea(int32_t number, int32_t blockPosition);
  sound::SoundObject* SoundArgument(const OptionArguments& arguments, int32_t index) const;
  // The display and source layers of an option's images; null, after the box, when either is missing.
  bool ImageLayers(int32_t display, int32_t source, std::string_view command, int32_t number,
                   graphics::GraphicLayer*& displayLayer, graphics::GraphicLayer*& sourceLayer) const;
  // A still image of the character at (x, y) of the display layer; null when the character does not exist
  // or the layer takes no more sprites. delayMs > 0: it shows only after that time.
  graphics::Sprite* AddImage(graphics::GraphicLayer& display, graphics::GraphicLayer& source, int32_t character,
                             int32_t x, int32_t y, bool show, int32_t delayMs = 0);
  // The normal and focus images of an option (and its disabled image), from the arguments that start at
  // `first`: display layer, source layer, x, y, normal character, focus character[, disabled character].
  void AreaImages(SelectArea& area, const OptionArguments& arguments, int32_t first, int32_t number,
                  bool withDisabled);
  graphics::Sprite* AddText(graphics::GraphicLayer& layer, std::string_view text, uint32_t colour, int32_t x,
                            int32_t y, bool show);
  void Keep(graphics::Sprite* sprite);
  int32_t TextColour(int32_t colour) const;

  script::ScriptContext& context;
  script::ScriptFrame& frame;
  SelectAreaManager& areas;
  ChoiceLayout& layout;
  core::SystemRecord& record;
  // Taken by every option command that passes Option's checks, including TimeInterrupt and
  // AlreadyIndicatePreceding, which build no area. Scan copies the final value to
  // layout.optionCount.
  int32_t nextNumber = 0;
  bool previousChosen = false;          // the chosen-before flag of the last option command
  platform::Point lastTextPosition{};   // where the last text option's text went
};

void OptionScanner::Scan(int32_t start) {
  // Counts braces from start. The record at start must be the block's "{", which makes depth 1.
  // Otherwise depth stays at 0 and the loop stops after the first record. Only commands at depth 1
  // are read, so commands inside each option's own block are passed over.
  int32_t depth = 0;
  // The record index of an assignment target seen immediately before. An "=" command at depth 1
  // assigns to it, and every other record clears it.
  int32_t pendingTarget = -1;
  int64_t position = start;
  script::CellStorage storage;
  // The scan also ends when RecordAt returns null, or when a command's argument count cannot be
  // read.
  while (const script::CodeRecord* instruction = script::RecordAt(frame, position)) {
    const int32_t recordIndex = frame.script.Code()[static_cast<size_t>(position)];
    int64_t length = 1;
    if (instruction->type == script::CodeRecordType::Command) {
      int32_t count = 0;
      if (!script::CommandArgumentCount(frame, position, count)) break;
      // A command spans 2 + count code cells, so position steps over its arguments; every other
      // record takes one cell.
      length = 2 + static_cast<int64_t>(count);
      OptionKind kind{};
      const std::string_view name = script::RecordText(frame, *instruction);
      if (depth == 1 && name == "=" && pendingTarget >= 0) {
        Assign(pendingTarget, static_cast<int32_t>(position), count);
      } else if (depth == 1 && OptionKindOfName(name, kind)) {
        // The arguments are evaluated with pc at the command itself. ScanOptionBlock puts the
        // caller's pc back afterwards.
        frame.pc = static_cast<int32_t>(position);
        // If the arguments fail to build, the option is skipped without taking a number. Arguments
        // beyond MaxArgumentCells are left out of the span.
        if (script::BuildArgumentCells(context, frame, position, count, storage)) {
          const script::Arguments arguments(
              std::span<script::ArgumentCell>(storage.cells.data(), std::min(count, script::MaxArgumentCells)),
              frame.script);
          // The position just after the command. For TimeInterrupt this is the value stored as the
          // timed block's start.
          Option(kind, static_cast<int32_t>(position + length), arguments);
        }
      }
      pendingTarget = -1;
    } else if (script::IsAssignmentTarget(instruction->type)) {
      pendingTarget = recordIndex;
    } else {
      pendingTarget = -1;
      if (instruction->type == script::CodeRecordType::Keyword) {
        if (script::RecordTextIs(frame, *instruction, "{")) ++depth;
        if (script::RecordTextIs(frame, *instruction, "}")) --depth;
      }
    }
    // Checked after the braces are counted, so the block's closing "}" ends the scan there, and
    // nested blocks never do.
    if (depth <= 0) break;
    position += length;
  }
  layout.optionCount = nextNumber;
}

// An assignment between the options, evaluated as the interpreter would and stored at once. An integer
// target cannot take a text.
void OptionScanner::Assign(int32_t target, int32_t position, int32_t count) {
  // Builds the "=" command's arguments at its own position, evaluates them without executing the
  // command, and writes the result straight into the target record.
  script::CellStorage storage;
  frame.pc = position;
  if (!script::BuildArgumentCells(context, frame, position, count, storage)) return;
  const script::Arguments arguments(
      std::span<script::ArgumentCell>(storage.cells.data(), std::min(count, script::MaxArgumentCells)), frame.script);
  script::CommandResult result;
  if (!script::EvaluateAssignmentInPlace(context, arguments, result)) return;
  // A target index outside the record table is ignored without a message.
  if (target < 0 || target >= frame.script.RecordCount()) return;
  const script::CodeRecordType type = frame.script.Records()[static_cast<size_t>(target)].type;
  const bool integerTarget = type == script::CodeRecordType::NamedInt || type == script::CodeRecordType::IntConstant ||
                             type == script::CodeRecordType::FlagElement || type == script::CodeRecordType::FlagName;
  // Storing text into an integer-typed target is refused with an error box, and the target keeps
  // its value.
  if (integerTarget && result.type == script::CommandResult::Text) {
    platform::MessageBox(nullptr, "Select Calculate To String", "Select Error", platform::MbOk | platform::MbIconError);
    return;
  }
  script::StoreAssignmentResult(context, frame, target, result);
}

// Filters, numbers, then builds. A Case2 whose condition is 0 and a MouseKeyCase whose button is
// outside MouseLeft..WheelDown return before taking a number, so later options keep consecutive
// numbers. Example: Case, Case2(0, …), Case gives the two Case options numbers 0 and 1.
void OptionScanner::Option(OptionKind kind, int32_t blockPosition, const script::Arguments& arguments) {
  switch (kind) {
    case OptionKind::Case2:
    case OptionKind::MouseCase2:
      // A false condition offers no Case2 option at all; a MouseCase2 option is still there, disabled.
      if (kind == OptionKind::Case2 && arguments.Int(0) == 0) return;
      break;
    case OptionKind::MouseKeyCase:
      if (arguments.Int(0) < MouseLeft || arguments.Int(0) > WheelDown) return;
      break;
    default:
      break;
  }
  const int32_t number = nextNumber++;
  // Computed for every kind, including those that build no area, because previousChosen takes it
  // at the end.
  const bool chosen = ChosenBefore(number, blockPosition);
  switch (kind) {
    case OptionKind::Case:
      TextOption(OptionArguments(arguments, 0), number, blockPosition, chosen);
      break;
    case OptionKind::Case2:
      TextOption(OptionArguments(arguments, 1), number, blockPosition, chosen);
      break;
    case OptionKind::MouseCase:
      MouseOption(OptionArguments(arguments, 0), number, blockPosition, true, false);
      break;
    case OptionKind::MouseCase2:
      MouseOption(OptionArguments(arguments, 1), number, blockPosition, arguments.Int(0) != 0, true);
      break;
    case OptionKind::MouseKeyCase:
      MouseKeyOption(OptionArguments(arguments, 0), number, blockPosition);
      break;
    case OptionKind::KeyTableCase: {
      std::array<int32_t, KeySequenceLength> keys{};
      // Up to KeySequenceLength keys; missing ones stay 0.
      for (int32_t i = 0; i < KeySequenceLength && i < arguments.Count(); ++i) keys[static_cast<size_t>(i)] = arguments.Int(i);
      NewArea(number, blockPosition)->SetKeySequence(keys);
      break;
    }
    case OptionKind::IndicateCase:
    case OptionKind::IndicateUsualCase:
    case OptionKind::IndicateUsualTimeCase:
      HoverOption(kind, OptionArguments(arguments, 0), number, blockPosition);
      break;
    case OptionKind::TimeInterrupt:
      // A timed block takes an option number but makes no area; it only adds an entry to
      // layout.timed.
      layout.timed.push_back({ChoiceTimedEntry::TimedBlock, arguments.Int(0), blockPosition});
      break;
    case OptionKind::AlreadyIndicatePreceding:
      AlreadyIndicator(OptionArguments(arguments, 0), number);
      break;
  }
  // Each option command overwrites this, including AlreadyIndicatePreceding itself. An indicator
  // therefore always reads the flag of the option command directly before it.
  previousChosen = chosen;
}

// With "SelectIDAutoSet" an option counts as chosen before when its block ran in an earlier run; otherwise
// the select id's flags say it.
bool OptionScanner::ChosenBefore(int32_t number, int32_t blockPosition) const {
  // Seen marks are indexed by the option's block position. A missing mark array or a position
  // outside it counts as not chosen.
  if (record.selectIdAutoSet != 0) {
    if (frame.seenMarks == nullptr || blockPosition < 0 || static_cast<uint32_t>(blockPosition) >= frame.seenMarkCount)
      return false;
    return core::LoadSeenMark(frame.seenMarks, static_cast<size_t>(blockPosition)) != 0;
  }
  // Only a select id that has been set (selectIdSet == 1) is consulted. Otherwise nothing counts
  // as chosen.
  if (frame.selectIdSet == 1) return IsOptionChosenBefore(frame.selectId, number);
  return false;
}

SelectArea* OptionScanner::NewArea(int32_t number, int32_t blockPosition) {
  // userValue keeps the block position of the option's block alongside its area number.
  SelectArea* area = areas.AddArea(number);
  area->userValue = blockPosition;
  return area;
}

sound::SoundObject* OptionScanner::SoundArgument(const OptionArguments& arguments, int32_t index) const {
  // A missing or negative argument means no sound. So does a sound the manager cannot find, or one
  // found without a file name.
  if (!arguments.Has(index) || arguments.Int(index) < 0) return nullptr;
  sound::SoundObject* sound = context.soundManager->FindSound(arguments.Int(index));
  if (sound == nullptr || !sound->fileName.has_value()) return nullptr;
  return sound;
}

int32_t OptionScanner::TextColour(int32_t colour) const {
  // -1 means the text layer's colour, or white when there is no text layer.
  if (colour != -1) return colour;
  return context.textLayer != nullptr ? context.textLayer->textColour : White;
}

void OptionScanner::Keep(graphics::Sprite* sprite) {
  if (sprite == nullptr) return;
  // Stamps the choice's sprite id and records the serial, so every sprite of the choice can be
  // found from layout.sprites. Null sprites are ignored.
  sprite->id = layout.spriteId;
  layout.sprites.push_back(sprite->serial.Value());
}

graphics::Sprite* OptionScanner::AddText(graphics::GraphicLayer& layer, std::string_view text, uint32_t colour,
                                         int32_t x, int32_t y, bool show) {
  // Font slot, effect, shadow and border come from the text layer. Without one, the values are 0,
  // 0, -1 and -1.
  const graphics::GraphicLayer* textLayer = context.textLayer;
  const int32_t slot = textLayer != nullptr ? textLayer->fontSlot : 0;
  const int32_t effect = textLayer != nullptr ? textLayer->fontEffect : 0;
  const int32_t shadow = textLayer != nullptr ? textLayer->shadowColour : -1;
  const int32_t border = textLayer != nullptr ? textLayer->borderColour : -1;
  // The lock is held from adding the sprite until Keep has recorded it.
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::Sprite* sprite = layer.AddTextSprite(DrawnText(text), slot, colour, x, y, effect, shadow, border);
  if (sprite == nullptr) return nullptr;
  sprite->visible = show ? 1 : 0;
  sprite->Invalidate();
  Keep(sprite);
  return sprite;
}

graphics::Sprite* OptionScanner::AddImage(graphics::GraphicLayer& display, graphics::GraphicLayer& source,
                                          int32_t character, int32_t x, int32_t y, bool show, int32_t delayMs) {
  // The sprite is built off-layer and attached only under the engine lock. If setting the
  // character or attaching fails, the unique_ptr frees it and null is returned.
  auto image = std::make_unique<graphics::Sprite>();
  if (!image->SetFromCharacter(&source, character, x, y, StillImage, show ? 1 : 0)) return nullptr;
  image->kind = graphics::SpriteKind::Image;
  if (delayMs > 0) {
    // An empty frame first, lasting the delay; the jumps of the character's own frames move up by one.
    for (graphics::CharacterFrame& frameRecord : image->frames)
      if (frameRecord.control == 1) frameRecord.x = SaturateToInt32(static_cast<int64_t>(frameRecord.x) + 1);
    image->frames.insert(image->frames.begin(), graphics::CharacterFrame{0, 0, 0, 0, delayMs, 0, 0, 0});
    image->animationMode = PlayOnce;
    // Starts at the inserted empty frame, so the real image appears only after delayMs.
    image->frameIndex = 0;
    image->countdown = 0;
    (void)image->RestartAnimation();
  }
  graphics::Sprite* added = image.get();
  graphics::EngineLockHold hold(graphics::engineLock);
  if (!display.AttachSprite(std::move(image))) return nullptr;
  Keep(added);
  return added;
}

bool OptionScanner::ImageLayers(int32_t display, int32_t source, std::string_view command, int32_t number,
                                graphics::GraphicLayer*& displayLayer, graphics::GraphicLayer*& sourceLayer) const {
  // Both layers are looked up before either is checked. The error box names the display layer when
  // it is missing, else the source layer, and shows the option number counted from 1.
  displayLayer = context.layerManager != nullptr ? context.layerManager->FindLayer(display) : nullptr;
  sourceLayer = context.layerManager != nullptr ? context.layerManager->FindLayer(source) : nullptr;
  if (displayLayer != nullptr && sourceLayer != nullptr) return true;
  const char* what = displayLayer == nullptr ? "Display Graphic Layer Not Found" : "Sprite Base Graphic Layer Not Found";
  char text[512];
  std::snprintf(text, sizeof text, "%s\n\nCommand[%.*s]\nScripte[%s]\n\nGraphicLayerNumber[%d]\nSelectLine[%d]", what,
                static_cast<int>(command.size()), command.data(), frame.scriptName.c_str(),
                static_cast<int>(displayLayer == nullptr ? display : source), static_cast<int>(number + 1));
  platform::MessageBox(nullptr, platform::ToUtf8(text), "Graphic Layer Error", platform::MbOk | platform::MbIconError);
  return false;
}

void OptionScanner::AreaImages(SelectArea& area, const OptionArguments& arguments, int32_t first, int32_t number,
                               bool withDisabled) {
  graphics::GraphicLayer* display = nullptr;
  graphics::GraphicLayer* source = nullptr;
  // Every caller's error box says "MouseCase", whichever command the images belong to.
  if (!ImageLayers(arguments.Int(first), arguments.Int(first + 1), "MouseCase", number, display, source)) return;
  const int32_t x = arguments.Int(first + 2);
  const int32_t y = arguments.Int(first + 3);
  const bool disabled = area.disabled != 0;
  // The normal image shows unless the option has a disabled image and is disabled. The focus image
  // starts hidden. The disabled image shows only when disabled, so area.disabled must be set
  // before this runs.
  area.normalSprite = AddImage(*display, *source, arguments.Int(first + 4), x, y, !(withDisabled && disabled));
  area.focusSprite = AddImage(*display, *source, arguments.Int(first + 5), x, y, false);
  if (withDisabled) area.disabledSprite = AddImage(*display, *source, arguments.Int(first + 6), x, y, disabled);
}

void OptionScanner::TextOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition, bool chosen) {
  // Text options go on the layer named by selectPositionLayer; a missing layer still gives an
  // area, but no sprites.
  graphics::GraphicLayer* layer =
      context.layerManager != nullptr ? context.layerManager->FindLayer(record.selectPositionLayer) : nullptr;
  const int32_t stepY = record.selectPositionStepY;
  // Position is layer cursor + base + number × step, saturated. Example: cursor (10, 20), base (0,
  // 0), step (0, 24) put option 2 at (10, 68). Because number counts every earlier option command,
  // image options also leave gaps.
  int32_t x = SaturateToInt32(static_cast<int64_t>(layer != nullptr ? layer->cursorX : 0) + record.selectPositionX +
                              static_cast<int64_t>(number) * record.selectPositionStepX);
  int32_t y = SaturateToInt32(static_cast<int64_t>(layer != nullptr ? layer->cursorY : 0) + record.selectPositionY +
                              static_cast<int64_t>(number) * stepY);
  // The explicit x and y replace this only when both are given and neither is negative.
  if (arguments.Has(2) && arguments.Int(1) >= 0 && arguments.Int(2) >= 0) {
    x = arguments.Int(1);
    y = arguments.Int(2);
  }
  lastTextPosition = {x, y};

  SelectArea* area = NewArea(number, blockPosition);
  // An explicit rectangle is used only when all four of its values are given.
  if (arguments.Has(6)) {
    area->SetRect(arguments.Int(3), arguments.Int(4), arguments.Int(5), arguments.Int(6));
  } else {
    // The line of the text across the layer, in picture coordinates.
    const int64_t lx = layer != nullptr ? static_cast<int64_t>(layer->x) : 0;
    const int64_t ly = layer != nullptr ? static_cast<int64_t>(layer->y) : 0;
    const platform::Rect textRect = layer != nullptr ? layer->textRect : platform::Rect{};
    // With a valid text rectangle, the area runs from the layer's left edge to textRect.right, and
    // from 5 above the text to one step below it. Example: ly 100, y 40, stepY 24 give top 135 and
    // bottom 164.
    if (textRect.right > textRect.left && textRect.bottom > textRect.top) {
      area->SetRect(SaturateToInt32(lx), SaturateToInt32(ly + y - TextOptionInset),
                    SaturateToInt32(lx + textRect.right), SaturateToInt32(ly + y + stepY));
    } else {
      // Without one, the band uses the layer's graphic width, else the window width. It runs from
      // half a step above the text to one and a half steps below. Example: ly 0, y 40, stepY 24
      // give 28 to 76.
      int64_t width = layer != nullptr ? layer->graphic.Width() : 0;
      if (width < 1) width = record.windowWidth;
      area->SetRect(SaturateToInt32(lx), SaturateToInt32(ly + y - stepY / 2), SaturateToInt32(lx + width),
                    SaturateToInt32(ly + y + stepY / 2 + stepY));
    }
  }
  area->selectCursor = 1;
  area->focusSound = SoundArgument(arguments, 7);
  area->decideSound = SoundArgument(arguments, 8);
  if (layer == nullptr) return;

  const std::string_view text = arguments.Text(0);
  // Mode 0 makes two text sprites that differ only in colour. Colours for options chosen before
  // override each colour only when they are not -1.
  switch (record.selectModeKind) {
    case 0: {
      int32_t normal = TextColour(record.selectNormalColour);
      int32_t focus = TextColour(record.selectFocusColour);
      if (chosen && record.selectChosenNormalColour != -1) normal = record.selectChosenNormalColour;
      if (chosen && record.selectChosenFocusColour != -1) focus = record.selectChosenFocusColour;
      area->normalSprite = AddText(*layer, text, static_cast<uint32_t>(normal), x, y, true);
      area->focusSprite = AddText(*layer, text, static_cast<uint32_t>(focus), x, y, false);
      break;
    }
    // Mode 2 draws the text once in selectNormalColour, taken as given without the -1 fallback.
    // The text is not the normal sprite, so it is never swapped. The focus is an image from
    // another layer. layerManager is not null here, because layer came from it.
    case 2: {
      (void)AddText(*layer, text, static_cast<uint32_t>(record.selectNormalColour), x, y, true);
      graphics::GraphicLayer* focusSource = context.layerManager->FindLayer(record.selectModeValue1);
      if (focusSource != nullptr) area->focusSprite = AddImage(*layer, *focusSource, record.selectModeValue2, x, y, false);
      break;
    }
    // Any other mode makes the area with no sprites.
    default:
      break;
  }
}

// The flags argument of MouseCase and MouseCase2, when not negative.
void ApplyMouseFlags(SelectArea& area, int32_t flags) {
  // A negative flags value changes nothing. Each bit can only turn a setting on, except the first,
  // which turns the select cursor off.
  if (flags < 0) return;
  if ((flags & FlagNoSelectCursor) != 0) area.selectCursor = 0;
  if ((flags & FlagIgnoredByHover) != 0) area.ignoredByHover = 1;
  if ((flags & FlagNotDecidable) != 0) area.notDecidable = 1;
  if ((flags & FlagHiddenFromKeys) != 0) area.hiddenFromKeys = 1;
}

void OptionScanner::MouseOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition,
                                bool conditionMet, bool withDisabledImage) {
  SelectArea* area = NewArea(number, blockPosition);
  area->SetRect(arguments.Int(0), arguments.Int(1), arguments.Int(2), arguments.Int(3));
  // A false MouseCase2 condition keeps the area but disables it and drops its select cursor.
  area->selectCursor = conditionMet ? 1 : 0;
  area->disabled = conditionMet ? 0 : 1;
  // MouseCase2's extra disabled character shifts the later arguments by one. For MouseCase, the
  // sounds are at 10 and 11 and the flags at 12; for MouseCase2 they are at 11, 12 and 13, counted
  // after the condition.
  const int32_t soundIndex = withDisabledImage ? 11 : 10;
  area->focusSound = SoundArgument(arguments, soundIndex);
  area->decideSound = SoundArgument(arguments, soundIndex + 1);
  if (arguments.Has(soundIndex + 2)) ApplyMouseFlags(*area, arguments.Int(soundIndex + 2));
  // Images are made only when the last image argument is present, and after disabled is set above.
  if (arguments.Has(soundIndex - 1)) AreaImages(*area, arguments, 4, number, withDisabledImage);
}

void OptionScanner::MouseKeyOption(const OptionArguments& arguments, int32_t number, int32_t blockPosition) {
  SelectArea* area = NewArea(number, blockPosition);
  // A MouseKeyCase's first argument is the mouse button that triggers it; Option has already
  // checked its range.
  area->SetMouseTrigger(arguments.Int(0));
  // With a rectangle, the area gets a screen position and is marked hiddenFromKeys.
  if (arguments.Has(4)) {
    area->rect = {arguments.Int(1), arguments.Int(2), arguments.Int(3), arguments.Int(4)};
    area->hiddenFromKeys = 1;
  }
  area->focusSound = SoundArgument(arguments, 11);
  area->decideSound = SoundArgument(arguments, 12);
  if (arguments.Has(13) && arguments.Int(13) >= 0 && (arguments.Int(13) & FlagButtonHeld) != 0) area->repeatOrHeld = 1;
  // Images are read from index 5 (display layer) to 10 (focus character) and have no disabled
  // form.
  if (arguments.Has(10)) AreaImages(*area, arguments, 5, number, false);
}

void OptionScanner::HoverOption(OptionKind kind, const OptionArguments& arguments, int32_t number,
                                int32_t blockPosition) {
  SelectArea* area = NewArea(number, blockPosition);
  area->kind = SelectAreaKind::Hover;
  if (kind == OptionKind::IndicateCase) {
    // IndicateCase has a fixed rectangle. Its images are read from 4 to 9, its sound at 10, and it
    // has no decide sound.
    area->rect = {arguments.Int(0), arguments.Int(1), arguments.Int(2), arguments.Int(3)};
    area->focusSound = SoundArgument(arguments, 10);
    if (arguments.Has(9)) AreaImages(*area, arguments, 4, number, false);
    return;
  }
  // Always lit while the choice waits: its image shows and its sound plays once.
  area->rect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // The timed variant puts its delay first and shifts the rest by one. A negative delay becomes 0,
  // meaning no delay.
  const int32_t first = kind == OptionKind::IndicateUsualTimeCase ? 1 : 0;
  const int32_t delayMs = first == 1 ? std::max(0, arguments.Int(0)) : 0;
  area->focusSound = SoundArgument(arguments, first + 5);
  // Without a focus character, the area has only its sound.
  if (!arguments.Has(first + 4)) return;
  graphics::GraphicLayer* display = nullptr;
  graphics::GraphicLayer* source = nullptr;
  if (!ImageLayers(arguments.Int(first), arguments.Int(first + 1), "MouseCase", number, display, source)) return;
  area->focusSprite = AddImage(*display, *source, arguments.Int(first + 4), arguments.Int(first + 2),
                               arguments.Int(first + 3), false, delayMs);
}

// One image that tells whether the option before it was chosen in an earlier run.
void OptionScanner::AlreadyIndicator(const OptionArguments& arguments, int32_t number) {
  // Fewer than four arguments show nothing. Like TimeInterrupt, an indicator takes a number but
  // makes no area.
  if (arguments.Count() < 4) return;
  const bool placed = arguments.Count() >= 6;
  // Six or more arguments mean (display, source, x, y, not-chosen char, chosen char). Four or five
  // mean (display, source, not-chosen char, chosen char), placed at the last text option's
  // position. Example: four arguments after a chosen option pick index 3.
  const int32_t character = arguments.Int(placed ? (previousChosen ? 5 : 4) : (previousChosen ? 3 : 2));
  graphics::GraphicLayer* display = nullptr;
  graphics::GraphicLayer* source = nullptr;
  if (!ImageLayers(arguments.Int(0), arguments.Int(1), "AlreadyIndicatePreceding", number, display, source)) return;
  // A negative character shows nothing. It is checked after the lookup, so a missing layer is
  // still reported.
  if (character < 0) return;
  const platform::Point at = placed ? platform::Point{arguments.Int(2), arguments.Int(3)} : lastTextPosition;
  (void)AddImage(*display, *source, character, at.x, at.y, true);
}

}  // namespace

void ScanOptionBlock(script::ScriptContext& context, script::ScriptFrame& frame, int32_t position,
                     SelectAreaManager& areas, ChoiceLayout& layout) {
  // The scan reads each instruction at its own position, as its commands would see it running.
  const int32_t pc = frame.pc;
  OptionScanner(context, frame, areas, layout).Scan(position);
  // Restored only after the scan has finished.
  frame.pc = pc;
}

std::vector<ChoiceAreaLinks> LinkAreas(SelectAreaManager& areas) {
  // A missing sprite or sound is recorded as serial 0.
  auto serialOf = [](const graphics::Sprite* sprite) { return sprite != nullptr ? sprite->serial.Value() : 0; };
  auto soundOf = [](const sound::SoundObject* sound) { return sound != nullptr ? sound->serial : 0; };
  std::vector<ChoiceAreaLinks> links;
  for (const auto& area : areas.Areas())
    links.push_back({area.get(), serialOf(area->normalSprite), serialOf(area->focusSprite),
                     serialOf(area->disabledSprite), soundOf(area->focusSound), soundOf(area->decideSound),
                     soundOf(area->disabledSound)});
  return links;
}

void RelinkAreas(script::ScriptContext& context, const std::vector<ChoiceAreaLinks>& links) {
  sound::SoundManager& sounds = *context.soundManager;
  // Each pointer is kept only while its serial is still listed by the sound manager, and becomes
  // null otherwise. A saved serial of 0 always gives null.
  auto sound = [&sounds](sound::SoundObject* current, uint64_t serial) {
    return serial != 0 && sounds.IsListed(serial) ? current : nullptr;
  };
  for (const ChoiceAreaLinks& link : links) {
    SelectArea& area = *link.area;
    area.focusSound = sound(area.focusSound, link.focusSound);
    area.decideSound = sound(area.decideSound, link.decideSound);
    area.disabledSound = sound(area.disabledSound, link.disabledSound);
  }
  // Sprites are replaced by what FindSpriteBySerial returns for the saved serials, looked up under
  // the engine lock.
  graphics::EngineLockHold hold(graphics::engineLock);
  for (const ChoiceAreaLinks& link : links) {
    SelectArea& area = *link.area;
    area.normalSprite = FindSpriteBySerial(context.layerManager, link.normalSprite);
    area.focusSprite = FindSpriteBySerial(context.layerManager, link.focusSprite);
    area.disabledSprite = FindSpriteBySerial(context.layerManager, link.disabledSprite);
  }
}

}  // namespace text
