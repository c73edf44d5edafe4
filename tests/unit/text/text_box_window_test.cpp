// The text box's font and selection colours: the face of font slot 0 as tall as the box, in the character
// set of the edition (the Chinese edition's own, so that its text reads), and a selection background that
// never equals the text colour.
#include "text/text_box_window.h"

#include <gtest/gtest.h>

#include "text/font_slot.h"
#include "text_fixture.h"

namespace {

class TextBoxFont : public texttest::TextTest {};

TEST_F(TextBoxFont, FollowsSlotZeroAndTheEdition) {
  for (const auto& [edition, codePage] : {std::pair{resources::Edition::Japanese, platform::CodePage::ShiftJis},
                                          std::pair{resources::Edition::Chinese, platform::CodePage::Gb2312}}) {
    Prepare(edition);
    text::fontSlots[0].logFont.lfFaceName.fill('\0');
    const std::string face = "IPAMincho";
    std::copy(face.begin(), face.end(), text::fontSlots[0].logFont.lfFaceName.begin());
    const platform::FontSpec spec = text::TextBoxFontSpec(30);
    EXPECT_EQ(spec.faceName, face);
    EXPECT_EQ(spec.height, 30);
    EXPECT_EQ(spec.codePage, codePage);
  }
}

TEST(TextBoxSelection, BackgroundNeverEqualsTheText) {
  struct Case {
    uint32_t text;
    uint32_t background;
  };
  for (const Case& c : {Case{0x000000, 0xFFFFFF}, Case{0x00FF00, 0xFFFFFF}, Case{0xFFFFFF, 0xFF0000},
                        Case{0xFF0000, 0xFFFFFF}}) {
    EXPECT_EQ(text::SelectionBackgroundFor(c.text), c.background) << std::hex << c.text;
    EXPECT_NE(text::SelectionBackgroundFor(c.text), c.text);
  }
}

}  // namespace
