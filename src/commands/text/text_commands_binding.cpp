// The text commands' names in the command table.
#include "commands/text/text_commands.h"
#include "script/family_binding.h"

namespace text {

// Enters the 22 text commands in the command table; the name on the left of each row is the one a
// script writes.
void BindTextCommands() {
  // The table is static constexpr, so it is built at compile time rather than on each call.
  static constexpr script::CommandBinding bindings[] = {
      {"StrOut", StrOutCommand},
      {"StrOutNW", StrOutNWCommand},
      {"StrOutNWC", StrOutNWCCommand},
      {"LF", LFCommand},
      {"PF", PFCommand},
      {"StrIn", StrInCommand},
      {"RubyFontSet", RubyFontSetCommand},
      {"FontSet", FontSetCommand},
      {"TextWindowSet", TextWindowSetCommand},
      {"TextColor", TextColorCommand},
      {"TextShadowColor", TextShadowColorCommand},
      {"TextBorderColor", TextBorderColorCommand},
      {"TextAlreadyColor", TextAlreadyColorCommand},
      {"GraphicFontSet", GraphicFontSetCommand},
      {"GraphicFont", GraphicFontCommand},
      {"OriginalFontSet", OriginalFontSetCommand},
      {"OriginalFont", OriginalFontCommand},
      {"DefaultFontSet", DefaultFontSetCommand},
      {"DefaultTextWindowGroup", DefaultTextWindowGroupCommand},
      {"DefaultFontEffect", DefaultFontEffectCommand},
      {"DefaultTextShadowColor", DefaultTextShadowColorCommand},
      {"DefaultTextBorderColor", DefaultTextBorderColorCommand},
  };
  // BindFamily takes the whole array, so a new text command needs only a row here and its
  // declaration in text_commands.h.
  script::BindFamily(bindings);
}

}  // namespace text
