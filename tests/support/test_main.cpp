// Entry point of every test program: the Japanese edition unless a test selects another.
#include <gtest/gtest.h>

#include "resources/edition.h"

int main(int argc, char** argv) {
  resources::SelectEdition(resources::Edition::Japanese);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
