// Story text into glyph sprites: a 4000-character chapter of Japanese prose laid out unit by unit into the
// default message window (24-pixel font, smoothed effect, page after page), against FreeType rendering the
// same characters bare (FT_Load_Char with rendering, the same face and pixel size) in the same run.
//
// - text_page: with the glyph cache, emptied before each pass, so that each distinct glyph of the chapter
//   is rendered once (four times larger, reduced) and every other one is a cache hit.
// - text_page_cold: the cache turned off: every glyph is drawn at four times its size and reduced, which
//   shows what the supersampling and the effect cost over the bare rendering.
//
// Every benchmark runs ten times, interleaved with the others in a random order, and the medians of the
// processor times are compared: "ratio NAME X.XX" is our time over FreeType's.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <string_view>

#include "graphics/layer_manager.h"
#include "platform/codepage.h"
#include "platform/font_faces.h"
#include "ratio_reporter.h"
#include "resources/edition.h"
#include "text/font_slot.h"
#include "text/line_layout.h"
#include "text/text_markup.h"

namespace {

constexpr int Repetitions = 10;
constexpr size_t ChapterCharacters = 4000;
constexpr int PixelSize = 24;

// Prose of a story's opening, repeated until the chapter has its length.
constexpr std::string_view Prose[] = {
    "春の終わりの夕暮れ、僕は駅前の古い喫茶店で彼女を待っていた。",
    "窓の外では、帰り道を急ぐ人々が長い影を引きずって歩いていく。",
    "「遅くなってごめんなさい」と言いながら、彼女は少し息を切らして席に着いた。",
    "テーブルの上には、冷めかけたコーヒーと読みかけの文庫本が置いてある。",
    "「今日はね、どうしても話しておきたいことがあったの」",
    "彼女はそう言って、鞄の中から一通の古びた手紙を取り出した。",
    "封筒には見覚えのない住所と、かすれた文字で僕の名前が書かれている。",
    "差出人の名前はなかった。けれど、その筆跡にはどこか懐かしさがあった。",
    "「これ、私の祖母の家の押し入れから見つかったの。十年前の消印よ」",
    "僕は黙って封を開けた。中には便箋が三枚と、小さな鍵がひとつ入っていた。",
    "一枚目の便箋には、丁寧な文字で短い言葉が綴られていた。",
    "――この鍵を、約束の場所へ。あの夏の日に、君が忘れていったものがある。",
    "約束の場所。その言葉を読んだ瞬間、遠い記憶の扉が静かに開いた気がした。",
    "小学生の頃、町外れの丘の上に、誰も住んでいない白い洋館があった。",
    "僕たちはそこを秘密基地と呼んで、夏休みのほとんどをそこで過ごしたのだ。",
    "「覚えてる？あの洋館の庭に、大きな桜の木があったでしょう」",
    "彼女の声は、窓から差し込む夕日のように柔らかく、少しだけ震えていた。",
    "「明日、一緒に行ってみない？確かめたいの。あの夏に、何があったのか」",
    "僕は頷いた。断る理由など、どこにも見つからなかった。",
    "店を出ると、空はすでに群青色に染まり、一番星が小さく瞬いていた。",
};

std::string MakeChapter() {
  std::string chapter;
  size_t characters = 0;
  for (size_t line = 0; characters < ChapterCharacters; ++line) {
    const std::string part = platform::FromUtf8(Prose[line % std::size(Prose)]);
    for (size_t at = 0; at < part.size() && characters < ChapterCharacters; ++characters) {
      const size_t length = text::CharacterLength(part, at);
      chapter.append(part, at, length);
      at += length;
    }
  }
  return chapter;
}

const std::string& Chapter() {
  static const std::string chapter = MakeChapter();
  return chapter;
}

// The page break of the benchmark: the page is cleared at once, as after the player's click.
class ClearingHost : public text::TextPageHost {
 public:
  void BreakPage(graphics::GraphicLayer& layer) override { layer.ClearText(); }
};

// Lays the chapter out into the default message window, as StrOut does unit by unit.
void LayOutChapter(benchmark::State& state, bool cached) {
  text::FontSlot& slot = text::fontSlots[0];
  graphics::GraphicLayerManager manager;
  graphics::GraphicLayer* layer = manager.CreateLayer(10);
  layer->MoveTo(24, 382);
  layer->textRect = {10, 5, 586, 78};
  layer->visible = 1;
  ClearingHost host;
  const std::string& chapter = Chapter();
  for (auto _ : state) {
    slot.UseGlyphCache(false);  // every pass starts without cached glyphs
    slot.UseGlyphCache(cached);
    layer->ClearText();
    for (size_t at = 0; at < chapter.size();) at += text::LayoutTextUnit(layer, std::string_view(chapter).substr(at), host);
    benchmark::DoNotOptimize(layer->sprites.data());
  }
  slot.UseGlyphCache(true);
  state.counters["distinct_glyphs"] = static_cast<double>(slot.Glyphs().Size());
}

void OursCached(benchmark::State& state) { LayOutChapter(state, true); }
void OursCold(benchmark::State& state) { LayOutChapter(state, false); }

// FreeType alone: every character of the chapter loaded and rendered at the same pixel size.
void BareFreeType(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  platform::FontFile file;
  if (FT_Init_FreeType(&library) != 0 || !platform::FindFontFile("IPAGothic", file) ||
      FT_New_Face(library, file.path.c_str(), file.index, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, PixelSize) != 0) {
    state.SkipWithError("no face");
    return;
  }
  const std::u32string characters = platform::ToUtf32(Chapter());
  for (auto _ : state) {
    for (char32_t c : characters) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace

int main(int argc, char** argv) {
  resources::SelectEdition(resources::Edition::Japanese);
  text::InitFontSlots();
  for (const char* name : {"text_page", "text_page_cold"}) {
    const bool cold = std::string_view(name) == "text_page_cold";
    benchmark::RegisterBenchmark((std::string("ours/") + name).c_str(), cold ? OursCold : OursCached)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
    benchmark::RegisterBenchmark((std::string("freetype/") + name).c_str(), BareFreeType)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
  }
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  bench::RunInterleaved(argc, argv, reporter);
  reporter.PrintRatio("text_page", "freetype");
  reporter.PrintRatio("text_page_cold", "freetype");
  benchmark::Shutdown();
  return 0;
}
