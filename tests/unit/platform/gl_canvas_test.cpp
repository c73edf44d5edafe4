// The accelerated renderer's GPU canvas on the machine's OpenGL ES (Mesa's software rasteriser on CI): the
// frame read back row for row and texel for texel, and each shader's formula for colour and alpha over the
// canvas's black.
#include "platform/gl_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::CanvasQuad;
using platform::CanvasShader;

constexpr int Side = 32;

// World units 0..32 onto the whole canvas, y downwards (row vectors).
platform::Matrix4 WholeCanvas() {
  // Maps x from 0..32 to -1..1 and y from 0..32 to 1..-1: with s = 1/16, x = 32 gives 32/16 - 1 =
  // 1, and y = 0 gives 1, the top edge.
  const float s = 2.0f / Side;
  return {s, 0, 0, 0, 0, -s, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

class GlCanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    // Cleared in case the unavailability test left it set, so creation here reaches a real OpenGL
    // ES context.
    unsetenv("MORV_GL_UNAVAILABLE");
    std::string why;
    canvas = platform::GlCanvas::Create(why);
    ASSERT_NE(canvas, nullptr) << why;
  }

  // The frame with one quad of a texture covering it.
  std::vector<uint32_t> DrawWhole(const std::vector<uint32_t>& texels, CanvasQuad quad) {
    // Prefilled with a marker so any pixel End leaves untouched fails the comparisons.
    std::vector<uint32_t> frame(Side * Side, 0xDEADBEEF);
    EXPECT_TRUE(canvas->Begin(Side, Side));
    quad.texture = canvas->CreateTexture(Side, Side, texels);
    EXPECT_NE(quad.texture, 0u);
    // The quad spans 0..32 on both axes, one texel per pixel.
    quad.right = quad.bottom = Side;
    quad.transform = WholeCanvas();
    canvas->Draw(quad);
    // End reads the frame back with a stride of Side pixels per row.
    canvas->End(frame.data(), Side);
    // Releases the texture so each call starts without a leftover.
    canvas->Forget(quad.texture);
    return frame;
  }

  std::unique_ptr<platform::GlCanvas> canvas;
};

TEST_F(GlCanvasTest, PointSampledTexelsComeBackInPlaceWithTheFourthByteCleared) {
  std::vector<uint32_t> texels(Side * Side);
  // Every texel is opaque and its colour varies with its index, so a row or column out of place
  // changes the comparison.
  for (int i = 0; i < Side * Side; ++i) texels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  const std::vector<uint32_t> frame = DrawWhole(texels, {});
  // End clears the top byte, so only the low 24 bits are compared.
  for (int i = 0; i < Side * Side; ++i)
    ASSERT_EQ(frame[static_cast<size_t>(i)], texels[static_cast<size_t>(i)] & 0xFFFFFF) << "pixel " << i % Side << ", " << i / Side;
}

TEST_F(GlCanvasTest, WithoutAnyDrawTheFrameIsOpaqueBlack) {
  std::vector<uint32_t> frame(Side * Side, 0x123456);
  ASSERT_TRUE(canvas->Begin(Side, Side));
  canvas->End(frame.data(), Side);
  // The prefill is replaced by 0, including the top byte.
  for (uint32_t pixel : frame) ASSERT_EQ(pixel, 0u);
}

struct ShaderCase {
  const char* what;
  CanvasShader shader;
  uint32_t texel;       // 0xAARRGGBB
  int diffuse;          // diffuse alpha byte
  uint32_t expected;    // over black, 0x00RRGGBB
};

// Worked against the formulas: plain 0xC8 at diffuse 127/255 gives 200 × 0.498 ≈ 99.6, i.e. 0x64.
// Greyscale of 0x336699 is 0.299×51 + 0.587×102 + 0.114×153 ≈ 92.6, i.e. 0x5D, and sepia scales
// that to 87, 73, 53. Soft mask with both alphas 0x80 gives 2 × 0.502 − 0.502 ≈ 0.5, halving 0xC8
// to 0x64.
const ShaderCase shaderCases[] = {
    {"plain opaque", CanvasShader::Plain, 0xFF336699, 255, 0x336699},
    {"plain: texel alpha times diffuse alpha (transmittance 500 gives 127)", CanvasShader::Plain, 0xFFC86432, 127, 0x643219},
    {"plain: texel alpha", CanvasShader::Plain, 0x80C86432, 255, 0x643219},
    {"greyscale: 0.299 R + 0.587 G + 0.114 B", CanvasShader::Greyscale, 0xFF336699, 255, 0x5D5D5D},
    {"greyscale ignores the diffuse alpha", CanvasShader::Greyscale, 0xFF336699, 0, 0x5D5D5D},
    {"sepia: the luminance times (0.941, 0.784, 0.569)", CanvasShader::Sepia, 0xFF336699, 255, 0x574935},
    {"negative", CanvasShader::Negative, 0xFF336699, 255, 0xCC9966},
    {"hard mask: texel alpha not above the diffuse shows", CanvasShader::HardMask, 0x40336699, 0x80, 0x336699},
    {"hard mask: texel alpha above the diffuse hides", CanvasShader::HardMask, 0xC0336699, 0x80, 0x000000},
    {"soft mask: alpha 2d - t", CanvasShader::SoftMask, 0x80C86432, 0x80, 0x643219},
    {"soft mask: clamped at 1", CanvasShader::SoftMask, 0x00C86432, 0xFF, 0xC86432},
    {"soft mask: clamped at 0", CanvasShader::SoftMask, 0xFFC86432, 0x40, 0x000000},
    {"tinted: the tint through the texel's alpha", CanvasShader::Tinted, 0xFF000000, 255, 0x00FF80},
};

class CanvasShaders : public GlCanvasTest, public testing::WithParamInterface<ShaderCase> {};

TEST_P(CanvasShaders, GiveTheFormulasColour) {
  const ShaderCase& c = GetParam();
  CanvasQuad quad;
  quad.shader = c.shader;
  quad.diffuseAlpha = static_cast<float>(c.diffuse) / 255.0f;
  // The tint is set on every quad; only the tinted case expects it in the result.
  quad.tint = 0x00FF80;
  // Every texel is the same, so pixel 0 stands for the whole frame.
  const std::vector<uint32_t> frame = DrawWhole(std::vector<uint32_t>(Side * Side, c.texel), quad);
  // Within one step per channel: the GPU rounds its products as it likes.
  for (int shift : {16, 8, 0}) {
    const int got = static_cast<int>(frame[0] >> shift & 0xFF), want = static_cast<int>(c.expected >> shift & 0xFF);
    EXPECT_LE(std::abs(got - want), 1) << c.what << ": channel " << shift << " got " << std::hex << frame[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Shaders, CanvasShaders, testing::ValuesIn(shaderCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GlCanvasUnavailable, TheEnvironmentVariableForcesTheFailure) {
  setenv("MORV_GL_UNAVAILABLE", "1", 1);
  std::string why;
  EXPECT_EQ(platform::GlCanvas::Create(why), nullptr);
  // The reason must name the variable, so a refused creation says why.
  EXPECT_NE(why.find("MORV_GL_UNAVAILABLE"), std::string::npos);
  // Removed afterwards so later tests in the process can create a canvas.
  unsetenv("MORV_GL_UNAVAILABLE");
}

}  // namespace
