// The text settings commands: the current text layer and its area, the message window's layers, a layer's
// font slot and colours, the already-read colour, the ruby slot and the two picture fonts.
#include "commands/text/text_commands.h"
#include "core/system_record.h"
#include "graphics/font_surfaces.h"
#include "graphics/layer_manager.h"
#include "script/script_context.h"
#include "text/font_slot.h"

namespace text {

// Text commands that work on a numbered layer look it up here. Without a layer manager, every such
// lookup gives null and the command does nothing.
graphics::GraphicLayer* FindLayer(script::ScriptContext& context, int32_t number) {
  return context.layerManager != nullptr ? context.layerManager->FindLayer(number) : nullptr;
}

namespace {

// A colour as the layer commands keep it: -1 when it is above 0xFFFFFF taken as unsigned.
int32_t CheckedColour(int32_t colour) { return static_cast<uint32_t>(colour) > 0xFFFFFF ? -1 : colour; }

// (colour) for the current text layer or (layer, colour): stores the checked colour into the field.
void SetLayerColour(script::ScriptContext& context, const script::Arguments& arguments,
                    int32_t graphics::GraphicLayer::*field) {
  // The layer stays null for any argument count other than one or two, so the store below is
  // skipped.
  graphics::GraphicLayer* layer = nullptr;
  int32_t colour = 0;
  if (arguments.Count() == 1) {
    layer = FindLayer(context, context.textLayerNumber);
    colour = arguments.Int(0);
  } else if (arguments.Count() == 2) {
    layer = FindLayer(context, arguments.Int(0));
    colour = arguments.Int(1);
  }
  // For example, 0x1000000 is stored as -1. A colour of -1 is 0xFFFFFFFF as unsigned, so it stays
  // -1. 0x00FF00 is kept unchanged.
  if (layer != nullptr) layer->*field = CheckedColour(colour);
}

}  // namespace

script::CommandResultPtr TextWindowSetCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Count() < 1 || context.layerManager == nullptr) return nullptr;
  const int32_t number = arguments.Int(0);
  (void)context.SelectTextLayer(number);
  if (arguments.Count() < 5) return nullptr;
  if (graphics::GraphicLayer* layer = FindLayer(context, number)) {
    // textRect takes left, top, right and bottom in that order. Resetting the cursor then moves it
    // to the new area's top-left corner, so text does not start at a position left over from the
    // old area.
    layer->textRect = {arguments.Int(1), arguments.Int(2), arguments.Int(3), arguments.Int(4)};
    layer->ResetTextCursor();
  }
  return nullptr;
}

script::CommandResultPtr DefaultTextWindowGroupCommand(script::ScriptContext&, const script::Arguments& arguments) {
  core::SystemRecord& record = core::systemRecord;
  int32_t kept = 0;
  // Null cells use no slot, so (3, null, 5) stores 3 and 5 with a count of 2. Arguments beyond the
  // capacity are ignored.
  for (int32_t i = 0; i < arguments.Count() && kept < core::TextWindowGroupCapacity; ++i) {
    if (arguments.IsNull(i)) continue;
    record.textWindowGroup[static_cast<size_t>(kept++)] = arguments.Int(i);
  }
  // The count is written after the loop. Entries past kept from an earlier call stay in the array
  // but fall outside the count.
  record.textWindowGroupCount = kept;
  return nullptr;
}

script::CommandResultPtr FontSetCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // The slot number is checked before the layer is looked up, so an unknown slot leaves the
  // layer's slot unchanged.
  if (arguments.Count() < 2 || FindFontSlot(arguments.Int(1)) == nullptr) return nullptr;
  if (graphics::GraphicLayer* layer = FindLayer(context, arguments.Int(0))) layer->fontSlot = arguments.Int(1);
  return nullptr;
}

script::CommandResultPtr TextColorCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  SetLayerColour(context, arguments, &graphics::GraphicLayer::textColour);
  return nullptr;
}

script::CommandResultPtr TextShadowColorCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  SetLayerColour(context, arguments, &graphics::GraphicLayer::shadowColour);
  return nullptr;
}

script::CommandResultPtr TextBorderColorCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  SetLayerColour(context, arguments, &graphics::GraphicLayer::borderColour);
  return nullptr;
}

script::CommandResultPtr TextAlreadyColorCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // Only zero or one argument changes the colour. Unlike the layer colours, this value is stored
  // without the 0xFFFFFF check.
  if (arguments.Count() == 0) core::systemRecord.alreadyReadColour = -1;
  if (arguments.Count() == 1) core::systemRecord.alreadyReadColour = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr RubyFontSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // An invalid slot leaves the ruby slot as it was. The slot in use is returned either way, so
  // RubyFontSet with no argument just reads it.
  if (arguments.Count() >= 1 && FindFontSlot(arguments.Int(0)) != nullptr) {
    core::systemRecord.rubyFontSlot = arguments.Int(0);
  }
  return script::CommandResult::MakeInteger(core::systemRecord.rubyFontSlot);
}

script::CommandResultPtr GraphicFontSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // The load's result is discarded, so a failed load gives the script no sign of failure.
  if (arguments.Count() >= 1) (void)graphics::LoadGraphicFontSurface(arguments.Text(0));
  return nullptr;
}

script::CommandResultPtr OriginalFontSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() >= 1) (void)graphics::LoadOriginalFontSurface(arguments.Text(0));
  return nullptr;
}

script::CommandResultPtr GraphicFontCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // The glyph goes into context.textLayer, not into the layer looked up by textLayerNumber.
  if (arguments.Count() >= 1 && context.textLayer != nullptr) {
    (void)context.textLayer->PutGraphicFontGlyph(arguments.Int(0));
  }
  return nullptr;
}

script::CommandResultPtr OriginalFontCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Count() >= 1 && context.textLayer != nullptr) {
    (void)context.textLayer->PutOriginalFontGlyph(arguments.Int(0));
  }
  return nullptr;
}

}  // namespace text
