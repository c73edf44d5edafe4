/*
 * Hands a test's box answers to the program's own automation parser and runner, in-process.
 */
#include "support/box_answers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"

namespace testsupport {

void PrepareBoxAnswers(std::string_view script) {
  std::vector<platform::AutomationCommand> commands;
  platform::AutomationParseError error;
  // ASSERT_TRUE returns from this void function on failure, so a script that does not parse never
  // starts the automation.
  ASSERT_TRUE(platform::ParseAutomationScript(script, commands, error)) << error.reason;
  platform::StartAutomation(std::move(commands));
  platform::StepAutomation();
}

}  // namespace testsupport
