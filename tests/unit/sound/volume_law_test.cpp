// The level law: per-mille volumes as attenuations, on both curves.
#include <gtest/gtest.h>

#include "sound/volume_law.h"

namespace {

using sound::AttenuationOfVolume;
using sound::VolumeCurve;

TEST(VolumeLaw, AttenuationOfEachVolume) {
  struct Case {
    int32_t volume;
    VolumeCurve curve;
    int32_t attenuation;
  };
  const Case cases[] = {
      {1000, VolumeCurve::Linear, 0},          {900, VolumeCurve::Linear, -1000},
      {500, VolumeCurve::Linear, -5000},       {1, VolumeCurve::Linear, -9990},
      {0, VolumeCurve::Linear, -10000},        {1000, VolumeCurve::Logarithmic, 0},
      {500, VolumeCurve::Logarithmic, -1003},  {100, VolumeCurve::Logarithmic, -3333},
      {1, VolumeCurve::Logarithmic, -10000},   {0, VolumeCurve::Logarithmic, -10000},
      // Outside 0..1000: full level above, silence below, never a value the buffer would refuse.
      {1500, VolumeCurve::Linear, 0},          {1500, VolumeCurve::Logarithmic, 0},
      {-5, VolumeCurve::Linear, -10000},       {-5, VolumeCurve::Logarithmic, -10000},
      {INT32_MIN, VolumeCurve::Linear, -10000}, {INT32_MAX, VolumeCurve::Logarithmic, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttenuationOfVolume(c.volume, c.curve), c.attenuation)
        << c.volume << (c.curve == VolumeCurve::Linear ? " linear" : " log");
}

}  // namespace
