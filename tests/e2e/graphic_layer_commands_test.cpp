// Scripts load, move, copy, swap, filter, cache, hide and freeze layers in a fixture game; the picture the
// game presents (the automation's snapshot) is compared pixel by pixel with what the blend formulas give,
// with each renderer. The accelerated renderer starts its picture black, draws no ADD or SUB picture, keeps
// no cache, filters with its shaders' formulas, and blends in the GPU's arithmetic: its blended pictures are
// compared within 2 per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/archive_writer.h"
#include "support/game_run.h"
#include "support/snapshot_checks.h"
#include "support/image_maker.h"
#include "support/picture_formulas.h"
#include "support/temp_folder.h"

namespace {

// The game's size: SetUp writes the same numbers to "default.ini", the test asserts the snapshot
// has exactly this size before indexing it, and Canvas keeps Width × Height pixels in rows.
constexpr int Width = 64;
constexpr int Height = 48;
// Side of every small fixture picture: sprite, alpha file, keyed PNG and gate. Blend and Gated
// always draw this size, so a sprite at (10, 20) covers x 10..25 and y 20..35.
constexpr int SpriteSide = 16;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Magenta = 0xFF00FF;

// Packs three channels into 0xRRGGBB with no masking, so each must stay below 256; the fixture
// functions keep them there (Background at (63, 47) gives 252, 235, 100). Channel undoes it: shift
// 16 is red, 8 green, 0 blue.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The fixture's pictures.
uint32_t Background(int x, int y) { return Rgb(x * 4, y * 5, 100); }
// Green runs 50..170 down the rows and blue 10..160 across the columns, so neighbouring pixels
// differ and a misplaced copy or move shows.
uint32_t SpriteColour(int x, int y) { return Rgb(200, 50 + y * 8, 10 + x * 10); }
// Opacity grows across the columns from 0 at x = 0 to 255 at x = 15, so one sprite spans fully
// transparent to fully opaque.
uint32_t SpriteOpacity(int x, int) { return static_cast<uint32_t>(x * 17); }
// A colour-keyed picture: its bottom-left pixel, the left columns and the bottom rows are the key.
uint32_t KeyedColour(int x, int y) { return x < 2 || y >= SpriteSide - 2 ? Magenta : SpriteColour(x, y); }
// The alpha picture of the ADD and SUB cases: 0 copies the source, white keeps the picture, grey blends.
uint32_t Gate(int x, int) { return x < 4 ? 0x000000 : x < 8 ? 0xFFFFFF : 0x808080; }

using PixelFunction = std::function<uint32_t(int, int)>;

// Wraps MakeBmp so that the fixture's pixel functions can be passed as PixelFunction.
std::vector<uint8_t> Bmp(int width, int height, const PixelFunction& pixel) { return MakeBmp(width, height, pixel); }

// Builds a 16 × 16 PNG whose samples go row by row from the top, four per pixel: red, green, blue
// from `colour`, then `opacity` as the alpha sample.
std::vector<uint8_t> RgbaPng(const PixelFunction& colour, const PixelFunction& opacity) {
  PngPicture picture;
  picture.width = SpriteSide;
  picture.height = SpriteSide;
  // PNG colour type 6 is truecolour with alpha, which is why four samples are pushed per pixel.
  picture.colourType = 6;
  for (int y = 0; y < SpriteSide; ++y)
    for (int x = 0; x < SpriteSide; ++x) {
      const uint32_t c = colour(x, y);
      for (int shift : {16, 8, 0}) picture.samples.push_back(static_cast<uint16_t>(Channel(c, shift)));
      picture.samples.push_back(static_cast<uint16_t>(opacity(x, y)));
    }
  return MakePng(picture);
}

// The picture as the formulas make it: starts white, as the game window's picture does.
class Canvas {
 public:
  // The expected picture starts all white, as the game's picture does before any layer draws.
  Canvas() : pixels(Width * Height, White) {}
  // No bounds check here; Draw clips before it writes, and the copy scene writes only inside the
  // canvas.
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y * Width + x)]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * Width + x)]; }

  // Each pixel of a side × side picture at (left, top), clipped, through the rule (source, destination,
  // x and y in the picture) → new destination.
  Canvas& Draw(int left, int top, int side, const std::function<uint32_t(uint32_t, uint32_t, int, int)>& rule,
               const PixelFunction& colour) {
    // Walks the picture's own coordinates and skips those off the canvas. For Sprite(54, 40) only
    // x 0..9 and y 0..7 land, at 54..63 and 40..47: the "cut at the edges" scene.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const int cx = left + x, cy = top + y;
        if (cx < 0 || cy < 0 || cx >= Width || cy >= Height) continue;
        // The rule sees the canvas as earlier draws left it, so chained calls stack like layers
        // drawn in order.
        At(cx, cy) = rule(colour(x, y), At(cx, cy), x, y);
      }
    return *this;
  }
  // Opaque ignores the destination: every in-bounds pixel becomes the source colour.
  Canvas& Opaque(int left, int top, int side, const PixelFunction& colour) {
    return Draw(left, top, side, [](uint32_t s, uint32_t, int, int) { return s; }, colour);
  }
  // Draws a square of side Width (64); rows 48..63 fall off the 48-high canvas, so exactly the 64
  // × 48 background is drawn.
  Canvas& Ground() { return Opaque(0, 0, Width, Background); }
  Canvas& Fill(uint32_t colour) {
    std::fill(pixels.begin(), pixels.end(), colour);
    return *this;
  }
  // Alpha: each channel s + floor((d − s) × w / 256) with w = 255 − opacity.
  Canvas& Blend(int left, int top, const PixelFunction& colour, const PixelFunction& opacity) {
    // The weight is 255 − opacity, so the left column (opacity 0) keeps almost all of the
    // destination: with s = 0 and d = 200, 0 + floor(200 × 255 / 256) = 199; the right column
    // (opacity 255) gives the source.
    return Draw(left, top, SpriteSide,
                [&](uint32_t s, uint32_t d, int x, int y) { return testsupport::MixChannels(s, d, 255 - opacity(x, y)); }, colour);
  }
  // Add and Sub through a gate: 0 copies the source, white keeps the destination, else per channel.
  Canvas& Gated(int left, int top, bool add) {
    // The gate picks by column: 0..3 are black and copy the source, 4..7 are white and keep the
    // destination, 8..15 are grey and combine each channel.
    return Draw(left, top, SpriteSide, [add](uint32_t s, uint32_t d, int x, int y) {
      const uint32_t gate = Gate(x, y);
      if (gate == 0) return s;
      if (gate == 0xFFFFFF) return d;
      uint32_t out = 0;
      for (int shift : {16, 8, 0}) {
        const int sum = static_cast<int>(Channel(s, shift) + Channel(d, shift));
        // ADD saturates at 255 (200 + 100 gives 255); SUB takes s + d − 255 floored at 0 (200 +
        // 100 gives 45, 100 + 100 gives 0).
        out |= static_cast<uint32_t>(add ? std::min(255, sum) : std::max(0, sum - 255)) << shift;
      }
      return out;
    }, SpriteColour);
  }
  // Filters rewrite the whole canvas as it stands, so they affect only what was drawn before them;
  // a later Opaque draw stays unfiltered, as in the "works on what lies below it" scene.
  Canvas& EachPixel(const std::function<uint32_t(uint32_t)>& filter) {
    for (uint32_t& pixel : pixels) pixel = filter(pixel);
    return *this;
  }
  Canvas& Grey() {
    return EachPixel([](uint32_t p) {
      // Integer weights 3 R + 6 G + 1 B over 10, truncated: (100, 50, 200) gives (300 + 300 + 200)
      // / 10 = 80.
      const uint32_t v = (6 * Channel(p, 8) + 3 * Channel(p, 16) + Channel(p, 0)) / 10;
      return Rgb(v, v, v);
    });
  }
  // Inverts the 24 colour bits and drops the rest: 0x102030 becomes 0xEFDFCF.
  Canvas& Negative() { return EachPixel([](uint32_t p) { return ~p & 0xFFFFFF; }); }
  // The accelerated renderer's shaders: luminance 0.299 R + 0.587 G + 0.114 B, and sepia as that luminance
  // times (0.941, 0.784, 0.569), rounded to the nearest step.
  static uint32_t Luminance(uint32_t p) {
    // The added 0.5 rounds to the nearest step instead of truncating: pure blue gives 0.114 × 255
    // = 29.07, so 29.
    return static_cast<uint32_t>(0.299 * Channel(p, 16) + 0.587 * Channel(p, 8) + 0.114 * Channel(p, 0) + 0.5);
  }
  Canvas& ShaderGrey() {
    return EachPixel([](uint32_t p) {
      const uint32_t v = Luminance(p);
      return Rgb(v, v, v);
    });
  }
  Canvas& ShaderSepia() {
    return EachPixel([](uint32_t p) {
      // Luminance stays unrounded until each factor is applied; white gives y = 255 and channels
      // 240, 200, 145.
      const double y = 0.299 * Channel(p, 16) + 0.587 * Channel(p, 8) + 0.114 * Channel(p, 0);
      const auto part = [y](double factor) { return static_cast<uint32_t>(y * factor + 0.5); };
      return Rgb(part(0.941), part(0.784), part(0.569));
    });
  }
  // The software sepia: luminance scaled to 0..1 (0.003921569 ≈ 1/255), shifted per channel,
  // clamped to [0, 1], and truncated when scaled back. White gives 255, 252, 213; black gives 20,
  // 0, 0.
  Canvas& Sepia() {
    return EachPixel([](uint32_t p) {
      const float r = static_cast<float>(Channel(p, 16)), g = static_cast<float>(Channel(p, 8)),
                  b = static_cast<float>(Channel(p, 0));
      const float y = b * 0.003921569f * 0.114f + r * 0.003921569f * 0.299f + g * 0.003921569f * 0.587f;
      const auto part = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
      return Rgb(part(y + 0.078512f), part(y - 0.00868f), part(y - 0.161252f));
    });
  }

  // Row-major, index y × Width + x, colours without alpha, compared against the snapshot's pixels
  // with alpha masked off.
  std::vector<uint32_t> pixels;
};

// One parameterised case: a script and the pictures it must produce, run once per renderer.
struct Scene {
  const char* what;
  // Joined with "\r\n"; the test appends its own synchronising lines after them.
  std::vector<std::string> script;    // lines of "start.mvs"
  std::function<Canvas()> expected;
  // Compared as prefixes in the order the boxes appear, each answered before the picture is taken.
  std::vector<std::string> boxes;     // the boxes the scene shows before the picture is taken (prefixes)
  // The accelerated renderer's picture where it differs; null: the same as `expected`.
  std::function<Canvas()> acceleratedExpected = nullptr;
  // What each channel of the accelerated picture may differ by (blending rounds differently on the GPU).
  int acceleratedTolerance = 0;
};

// Background with an opaque sprite on top, the expectation for plain BMP loads and moves.
Canvas Sprite(int left, int top) { return Canvas().Ground().Opaque(left, top, SpriteSide, SpriteColour); }

// Fields go what, script, expected, boxes, accelerated picture, tolerance; tolerance 2 marks the
// alpha blends and 1 the shader filters.
const Scene scenes[] = {
    {"a picture from the folder", {"GraphicLoad(1, \"bg.bmp\")"}, [] { return Canvas().Ground(); }, {}},
    {"a picture from the archive", {"GraphicLoad(1, \"archived.bmp\")"}, [] { return Canvas().Ground(); }, {}},
    {"a picture at a position, cut at the edges",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.bmp\", 54, 40)"},
     [] { return Sprite(54, 40); },
     {}},
    {"a picture with an alpha channel blends",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.png\", 10, 20)"},
     [] { return Canvas().Ground().Blend(10, 20, SpriteColour, SpriteOpacity); },
     {}, nullptr, 2},
    {"a picture with an alpha file blends",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.bmp\", \"sprite_alpha.bmp\", 10, 20)"},
     [] { return Canvas().Ground().Blend(10, 20, SpriteColour, SpriteOpacity); },
     {}, nullptr, 2},
    {"an empty alpha file name cuts out the colour of the first stored pixel",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"keyed.png\", \"\")"},
     [] {
       // The keyed load has no position and gets no blend: magenta pixels keep the background, all
       // others draw opaque at (0, 0).
       return Canvas().Ground().Draw(0, 0, SpriteSide,
                                     [](uint32_t s, uint32_t d, int, int) { return s == Magenta ? d : s; },
                                     KeyedColour);
     },
     {}},
    {"ADD adds where its alpha lets it",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadADD(2, \"sprite.bmp\", \"gate.bmp\", 10, 20)"},
     [] { return Canvas().Ground().Gated(10, 20, true); },
     {}, [] { return Canvas().Ground(); }},
    {"SUB subtracts where its alpha lets it",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadSUB(2, \"sprite.bmp\", \"gate.bmp\", 10, 20)"},
     [] { return Canvas().Ground().Gated(10, 20, false); },
     {}, [] { return Canvas().Ground(); }},
    {"ADD of a picture without alpha draws it plainly",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadADD(2, \"sprite.bmp\", 10, 20)"},
     [] { return Sprite(10, 20); },
     {}},
    {"a hidden load shows nothing",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadHide(2, \"sprite.bmp\", 10, 20)"},
     [] { return Canvas().Ground(); },
     {}},
    {"a hidden load shows when shown",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadHideADD(2, \"sprite.bmp\", 10, 20)", "GraphicShow(2)"},
     [] { return Sprite(10, 20); },
     {}},
    {"hiding and deleting take layers away",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.bmp\", 10, 20)", "GraphicHide(2)",
      "GraphicLoad(3, \"red.bmp\")", "GraphicDelete(3)", "GraphicShow(3)"},
     [] { return Canvas().Ground(); },
     {}},
    {"a moved layer leaves nothing behind",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.bmp\")", "GraphicMove(2, 30, 5)"},
     [] { return Sprite(30, 5); },
     {}},
    {"copies between layer graphics",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadHide(2, \"sprite.bmp\")", "GraphicCopy(1, 40, 30, 2, 0, 0, 8, 8)",
      "GraphicCopy2(1, 0, 0, 2, 4, 4, 6, 6)", "GraphicCopy(1, 20, 20, 2, 0, 0, 8)"},
     [] {
       // Only two regions change: the first copy puts layer 2's 8 × 8 corner at (40, 30),
       // GraphicCopy2 puts its 6 × 6 block from (4, 4) at (0, 0); nothing is expected at (20, 20)
       // from the last call, which has one size argument.
       Canvas canvas;
       canvas.Ground();
       for (int y = 0; y < 8; ++y)
         for (int x = 0; x < 8; ++x) canvas.At(40 + x, 30 + y) = SpriteColour(x, y);
       for (int y = 0; y < 6; ++y)
         for (int x = 0; x < 6; ++x) canvas.At(x, y) = SpriteColour(4 + x, 4 + y);
       return canvas;
     },
     {}},
    {"a swap exchanges the drawing order",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"red.bmp\")", "GraphicSwap(1, 2)"},
     [] { return Canvas().Ground(); },
     {}},
    {"a swap with a missing layer renumbers the other",
     {"GraphicLoad(3, \"red.bmp\")", "GraphicLoad(5, \"bg.bmp\")", "GraphicSwap(3, 9)"},
     [] { return Canvas().Fill(Red); },
     {}},
    {"a greyscale filter layer",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicFilter(4, 2)"},
     [] { return Canvas().Ground().Grey(); },
     {}, [] { return Canvas().Ground().ShaderGrey(); }, 1},
    {"a negative filter layer",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicFilter(4, 3)"},
     [] { return Canvas().Ground().Negative(); },
     {}},
    {"a sepia filter layer",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicFilter(4, 1)"},
     [] { return Canvas().Ground().Sepia(); },
     {}, [] { return Canvas().Ground().ShaderSepia(); }, 1},
    {"filters of no effect",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicFilter(4, 4)", "GraphicFilter(5, 9)"},
     [] { return Canvas().Ground(); },
     {}},
    {"a filter works on what lies below it, and a filter made again replaces it",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicFilter(2, 3)", "GraphicFilter(2, 2)",
      "GraphicLoad(3, \"sprite.bmp\", 10, 20)"},
     [] { return Canvas().Ground().Grey().Opaque(10, 20, SpriteSide, SpriteColour); },
     {}, [] { return Canvas().Ground().ShaderGrey().Opaque(10, 20, SpriteSide, SpriteColour); }, 1},
    {"the cache keeps the layers it was made of",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicCache(1)", "GraphicLoad(1, \"red.bmp\")",
      "GraphicLoad(2, \"sprite.bmp\", 10, 20)"},
     [] { return Sprite(10, 20); },
     {}, [] { return Canvas().Fill(Red).Opaque(10, 20, SpriteSide, SpriteColour); }},
    {"without the cache the layers show again",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicCache(1)", "GraphicLoad(1, \"red.bmp\")", "GraphicCacheDelete()",
      "GraphicShow(1)"},
     [] { return Canvas().Fill(Red); },
     {}},
    {"DrawStop freezes the picture",
     {"GraphicLoad(1, \"bg.bmp\")", "DrawStop()", "GraphicLoad(2, \"red.bmp\")", "GraphicMove(2, 0, 0)"},
     [] { return Canvas().Ground(); },
     {}},
    {"DrawStart shows what changed meanwhile",
     {"GraphicLoad(1, \"bg.bmp\")", "DrawStop()", "GraphicLoad(2, \"red.bmp\")", "DrawStart()"},
     [] { return Canvas().Fill(Red); },
     {}},
    {"a missing picture leaves its layer empty",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoadADD(2, \"nothere.bmp\", 10, 20)"},
     [] { return Canvas().Ground(); },
     {"File Access Error | filename:nothere.bmp\\nerrorcode:2\\n\\nerrorcomment:No such file or directory | Ignore"}},
    {"a broken picture is reported as broken and leaves its layer empty",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"broken.bmp\")"},
     [] { return Canvas().Ground(); },
     {"File Access Error | filename:broken.bmp\\nerrorcode:3e9\\n\\nerrorcomment: graphic format decode error"}},
    {"a missing alpha file keeps the colour picture",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(2, \"sprite.bmp\", \"noalpha.bmp\", 10, 20)"},
     [] { return Sprite(10, 20); },
     {"File Access Error | filename:noalpha.bmp\\nerrorcode:2\\n"}},
};

using testsupport::Renderer;

using SceneCase = std::tuple<Scene, Renderer>;

// Lets googletest print a case by its description instead of by the struct's bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.what; }

// Description plus renderer suffix; googletest needs distinct names, so every `what` in scenes
// must differ.
std::string SceneName(const testing::TestParamInfo<SceneCase>& info) {
  return testsupport::TestNameFrom(std::get<0>(info.param).what) + testsupport::RendererSuffix(std::get<1>(info.param));
}

// Each case gets a fresh temporary game folder, so files and "System.dat" never carry over between
// cases.
class LayerScene : public testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override {
    // Must match Width and Height, or the snapshot size assertions fail.
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    // An assertion failing in SetUp stops the case before the test body runs.
    if (std::get<1>(GetParam()) == Renderer::Accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
    game.Write("system.mvg", Bmp(4, 4, [](int, int) { return 0u; }));
    game.Write("bg.bmp", Bmp(Width, Height, Background));
    game.Write("red.bmp", Bmp(Width, Height, [](int, int) { return Red; }));
    game.Write("sprite.bmp", Bmp(SpriteSide, SpriteSide, SpriteColour));
    // The alpha file is the inverse of the PNG's alpha (x = 0 white, x = 15 black), so both alpha
    // scenes expect the same Blend.
    game.Write("sprite_alpha.bmp", Bmp(SpriteSide, SpriteSide, [](int x, int y) {
                 const uint32_t v = 255 - SpriteOpacity(x, y);
                 return Rgb(v, v, v);
               }));
    game.Write("sprite.png", RgbaPng(SpriteColour, SpriteOpacity));
    game.Write("keyed.png", RgbaPng(KeyedColour, SpriteOpacity));
    game.Write("gate.bmp", Bmp(SpriteSide, SpriteSide, Gate));
    // Starts with the BMP signature but the scene expects a decode error box for it, not a
    // missing-file one.
    game.Write("broken.bmp", std::string("BM") + std::string(40, '\x7f'));
    // "archived.bmp" exists only inside the archive, so its scene passes only if the game reads
    // data01.mvc.
    ASSERT_TRUE(WriteArchive(game.File("data01.mvc"), {{"archived.bmp", Bmp(Width, Height, Background)}}));
  }
  testsupport::TempFolder game;
};

TEST_P(LayerScene, ThePresentedPictureFollowsTheFormulas) {
  const Scene& scene = std::get<0>(GetParam());
  const bool accelerated = std::get<1>(GetParam()) == Renderer::Accelerated;
  // The picture is taken once the scene is out: a file that is not there shows a box, the wait for the
  // player that the automation waits for. The window is then closed.
  std::string script;
  // The scene's lines first, then the synchronising tail.
  for (const std::string& line : scene.script) script += line + "\r\n";
  // After the scene, loading the absent "sync.bmp" on a hidden layer raises an error box; the
  // automation takes the snapshot while that box waits, and the long Wait keeps the script from
  // ending before the close.
  script += "Wait(100)\r\nGraphicLoadHide(-100, \"sync.bmp\")\r\nWait(600000)\r\n";
  game.Write("start.mvs", script);
  // A key nobody uses answers each box of the scene, so that only the next box ends the next wait.
  std::string automation;
  // Each expected scene box is awaited and answered with F12, so the final wait-input can only be
  // released by the sync box.
  for (size_t i = 0; i < scene.boxes.size(); ++i) automation += "wait-input 30000\nkey F12\n";
  // The last wait catches the sync box: snapshot, OK, then close the window.
  automation += "wait-input 30000\nsnapshot " + game.File("shot.png") + "\nbox OK\nclose\n";
  const auto run = testsupport::RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<std::string> boxes = run.Boxes();
  ASSERT_GE(boxes.size(), scene.boxes.size() + 1) << run.errorOutput;
  for (size_t i = 0; i < scene.boxes.size(); ++i)
    EXPECT_EQ(boxes[i].rfind(scene.boxes[i], 0), 0u) << boxes[i];
  // The box after the scene's own must be the sync one, proving the snapshot came after the whole
  // script ran.
  EXPECT_EQ(boxes[scene.boxes.size()].rfind("File Access Error | filename:sync.bmp", 0), 0u) << run.errorOutput;

  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  ASSERT_EQ(shot.width, Width);
  ASSERT_EQ(shot.height, Height);
  // The accelerated renderer uses its own expectation only where the scene gives one.
  const Canvas expected = accelerated && scene.acceleratedExpected ? scene.acceleratedExpected() : scene.expected();
  // The software renderer must match exactly.
  const int tolerance = accelerated ? scene.acceleratedTolerance : 0;
  // Every channel must be within the tolerance: with 2, 0x7F against 0x81 passes, 0x7F against
  // 0x82 fails.
  const auto near = [tolerance](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift))) > tolerance) return false;
    return true;
  };
  // All mismatches are counted but only the first five are reported, keeping a wholly wrong
  // picture's output short.
  int wrong = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Drops the alpha byte; Canvas holds colours only.
      const uint32_t got = shot.pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF;
      if (!near(got, expected.At(x, y)) && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << ", " << y << ": expected " << std::hex << expected.At(x, y) << "; got " << got;
    }
  EXPECT_EQ(wrong, 0);
}

// Combine runs each of the 28 scenes with both renderers, 56 cases.
INSTANTIATE_TEST_SUITE_P(Scenes, LayerScene,
                         testing::Combine(testing::ValuesIn(scenes), testing::Values(Renderer::Software, Renderer::Accelerated)),
                         SceneName);

}  // namespace
