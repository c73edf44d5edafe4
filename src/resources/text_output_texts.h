// Message texts of story-text output (UTF-8 printf formats). Both editions show the same texts.
#pragma once

namespace resources {

// StrOutNWC finds no layer to centre a text in; the argument is the text (UTF-8).
constexpr const char* NoGraphicLayerCaption = "No Graphic Layer";
constexpr const char* StrOutLayerNotFoundFormat =
    "String Output Graphic Layer Not Found\n\nCommand   :StrOutNWC()\nOutputText:%s";
// A StrOut instruction with more layer and text pairs than it can keep track of; the arguments are the
// command's name and the number of pairs given.
constexpr const char* StrOutErrorCaption = "String Output Error";
constexpr const char* StrOutTooManyPairsFormat =
    "String Output Pairs Over Limit\n\nCommand   :%s()\nPairs     :%d (16 at most)";

}  // namespace resources
