// Message texts of the graphic layers (UTF-8 printf formats). Both editions show the same texts.
#pragma once

namespace resources {

// A layer whose sprite table is full; the argument is the layer number.
constexpr const char* SpriteErrorCaption = "Sprite Error";
constexpr const char* SpriteOutOfLimitFormat = "Sprite Out of Limit\n\nGraphicLayerNumber[%d]";

}  // namespace resources
