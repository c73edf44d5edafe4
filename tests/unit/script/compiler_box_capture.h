// Runs a piece of code with standard error captured and returns the message boxes it showed, one
// "CAPTION | TEXT | ANSWER" line per box (line breaks written as "\n").
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

template <typename Body>
std::vector<std::string> CaptureBoxes(Body&& body) {
  testing::internal::CaptureStderr();
  body();
  const std::string output = testing::internal::GetCapturedStderr();
  std::vector<std::string> boxes;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
  }
  return boxes;
}
