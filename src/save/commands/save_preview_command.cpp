// GraphicCreateSaveData: a slot's preview drawn into a layer.
#include <algorithm>
#include <memory>
#include <string>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/surface.h"
#include "platform/codepage.h"
#include "save/commands/save_commands.h"
#include "save/date_format.h"
#include "save/save_display_layout.h"
#include "save/save_slot_files.h"
#include "save/save_slot_preview.h"
#include "save/save_thumbnail.h"
#include "script/script_context.h"
#include "text/line_layout.h"

namespace save {
namespace {

// The preview's texts are read into buffers of this size (255 bytes and the zero).
constexpr size_t PreviewTextSize = 256;
// "…" in the edition's code page, put where a wrapped comment is cut.
constexpr std::string_view EllipsisUtf8 = "…";

// True when the two bytes at `at` (0 for bytes past the end) are one of the characters that never begin a
// line.
bool LineStartPairAt(std::string_view text, size_t at) {
  auto byteAt = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0}; };
  const auto code = static_cast<uint16_t>((byteAt(at) << 8) | byteAt(at + 1));
  return std::find(text::lineStartCharacters.begin(), text::lineStartCharacters.end(), code) !=
         text::lineStartCharacters.end();
}

// The system's default font effect, replaced while the preview is drawn and put back on every path.
class DefaultEffectScope {
 public:
  explicit DefaultEffectScope(int32_t effect) : saved(core::systemRecord.defaultFontEffect) {
    core::systemRecord.defaultFontEffect = effect;
  }
  ~DefaultEffectScope() { core::systemRecord.defaultFontEffect = saved; }
  DefaultEffectScope(const DefaultEffectScope&) = delete;
  DefaultEffectScope& operator=(const DefaultEffectScope&) = delete;

 private:
  int32_t saved;
};

// A line's style with the default style's values where it gives none.
PreviewTextStyle Resolved(const PreviewTextStyle& style) {
  const PreviewTextStyle& fallback = saveDisplayLayout.defaultStyle;
  return {style.fontSlot < 0 ? fallback.fontSlot : style.fontSlot, style.effect < 0 ? fallback.effect : style.effect,
          style.colour == -1 ? fallback.colour : style.colour};
}

void ShowSprite(graphics::Sprite* sprite) {
  if (sprite == nullptr) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  sprite->visible = 1;
  sprite->Invalidate();
}

void AddText(graphics::GraphicLayer& layer, std::string_view text, const PreviewTextStyle& style,
             platform::Point at) {
  ShowSprite(layer.AddTextSprite(text, style.fontSlot, static_cast<uint32_t>(style.colour), at.x, at.y, style.effect,
                                 -1, -1));
}

void AddThumbnail(graphics::GraphicLayer& layer, const std::vector<uint8_t>& stored) {
  auto surface = std::make_shared<graphics::Surface>();
  // A slot without a sound thumbnail gives a sprite of size 0.
  (void)DecodeThumbnail(stored, *surface);
  const int width = surface->HasColourPlane() ? surface->Width() : 0;
  const int height = surface->HasColourPlane() ? surface->Height() : 0;
  auto sprite = std::make_unique<graphics::Sprite>();
  const graphics::CharacterFrame frame{0, 0, width, height, 0, 0, 0, 0};
  const platform::Point at = saveDisplayLayout.thumbnailPosition;
  (void)sprite->SetFrameList(surface.get(), at.x, at.y, 0, 0, std::span(&frame, 1));
  sprite->kind = graphics::SpriteKind::OwnedImage;
  sprite->OwnSurface(std::move(surface));
  graphics::Sprite* shown = sprite.get();
  graphics::EngineLockHold hold(graphics::engineLock);
  if (!layer.AttachSprite(std::move(sprite))) return;
  layer.Invalidate();
  ShowSprite(shown);
}

// The comment laid out glyph by glyph inside the wrap rectangle; a comment that does not fit ends with "…"
// right after the last glyph that fitted.
void AddWrappedComment(graphics::GraphicLayer& layer, std::string_view comment, const PreviewTextStyle& style) {
  const platform::Rect savedRect = layer.textRect;
  const int32_t savedX = layer.cursorX;
  const int32_t savedY = layer.cursorY;
  const platform::Point savedPreWrap = layer.preWrapPosition;
  const platform::Rect& wrap = saveDisplayLayout.comment2WrapRect;
  layer.textRect = wrap;
  layer.cursorX = wrap.left;
  layer.cursorY = wrap.top;
  layer.preWrapPosition = {wrap.left, wrap.top};
  auto put = [&](std::string_view character) {
    (void)layer.PutCharacter(character, style.fontSlot, static_cast<uint32_t>(style.colour), style.effect, -1, -1);
  };
  auto backToPreWrap = [&] {
    layer.cursorX = layer.preWrapPosition.x;
    layer.cursorY = layer.preWrapPosition.y;
  };
  bool full = false;
  for (size_t i = 0; i < comment.size();) {
    // Closing punctuation that a wrap pushed to a new line stays at the end of the line before.
    if (LineStartPairAt(comment, i) && !LineStartPairAt(comment, i + 2)) {
      backToPreWrap();
      layer.textAreaFull = 0;
    }
    const size_t length = platform::IsLeadByte(static_cast<uint8_t>(comment[i])) && i + 1 < comment.size() ? 2 : 1;
    put(comment.substr(i, length));
    if (layer.textAreaFull != 0) {
      full = true;
      break;
    }
    i += length;
  }
  if (full) {
    backToPreWrap();
    put(platform::FromUtf8(EllipsisUtf8));
  }
  layer.textRect = savedRect;
  layer.cursorX = savedX;
  layer.cursorY = savedY;
  layer.preWrapPosition = savedPreWrap;
}

// The layer deleted when it exists and made anew; the context's text layer follows it.
graphics::GraphicLayer* RenewLayer(script::ScriptContext& context, int32_t number) {
  graphics::GraphicLayerManager& manager = *context.layerManager;
  graphics::GraphicLayer* old = manager.FindLayer(number);
  const bool wasTextLayer = old != nullptr && context.textLayer == old;
  if (old != nullptr) manager.DeleteLayer(number);
  graphics::GraphicLayer* layer = manager.CreateLayer(number);
  if (wasTextLayer) context.textLayer = layer;
  return layer;
}

}  // namespace

script::CommandResultPtr GraphicCreateSaveDataCommand(script::ScriptContext& context,
                                                      const script::Arguments& arguments) {
  SaveDisplayLayout& layout = saveDisplayLayout;
  if (!layout.dateFormat.has_value()) layout.dateFormat = DefaultDateFormat;
  const DefaultEffectScope effect(layout.defaultStyle.effect);
  if (arguments.Count() != 4 || context.layerManager == nullptr) return script::CommandResult::MakeInteger(0);
  const int32_t slot = arguments.Int(1);
  uint64_t lastWrite = 0;
  if (!GetSaveSlotTime(slot, &lastWrite)) return script::CommandResult::MakeInteger(0);
  const std::string date = SlotDateText(*layout.dateFormat, layout.dateCodes, lastWrite);

  SaveSlotPreview preview;
  const SaveSlotPreviewRequest request{PreviewTextSize, PreviewTextSize, false, (layout.parts & PreviewThumbnail) != 0};
  if (!ReadSaveSlotHeader(SaveSlotFileName(slot), request, preview)) return script::CommandResult::MakeInteger(0);

  graphics::GraphicLayer& layer = *RenewLayer(context, arguments.Int(0));
  if ((layout.parts & PreviewThumbnail) != 0) AddThumbnail(layer, preview.thumbnail);
  if ((layout.parts & PreviewDate) != 0 && !date.empty())
    AddText(layer, date, Resolved(layout.defaultStyle), layout.datePosition);
  if ((layout.parts & PreviewComment1) != 0) {
    // The second line from "SaveDataIndexCommentStartLength" bytes on.
    const size_t skip = static_cast<size_t>(std::max(core::systemRecord.saveDataIndexCommentStartLength, 0));
    if (skip < preview.secondLine.size())
      AddText(layer, std::string_view(preview.secondLine).substr(skip), Resolved(layout.comment1Style),
              layout.comment1Position);
  }
  if ((layout.parts & PreviewComment2) != 0 && !preview.comment.empty()) {
    const PreviewTextStyle style = Resolved(layout.comment2Style);
    if (graphics::IsEmptyRect(layout.comment2WrapRect)) {
      AddText(layer, preview.comment, style, layout.comment2Position);
    } else {
      AddWrappedComment(layer, preview.comment, style);
    }
  }
  layer.MoveTo(arguments.Int(2), arguments.Int(3));
  (void)layer.SetVisible(1);
  return script::CommandResult::MakeInteger(1);
}

}  // namespace save
