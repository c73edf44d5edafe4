// What the save tests share: a working folder for the slot files, boxes that answer themselves, a script
// context, and the save settings of the system record and the preview layout back at their start values.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <utime.h>

#include <ctime>

#include <memory>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "save/save_display_layout.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/temp_folder.h"

namespace savetest {

class SaveTest : public testing::Test {
 protected:
  SaveTest() { setenv("MORV_HEADLESS_BOXES", "1", 1); }
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }

  static void ResetSettings() {
    core::SystemRecord& record = core::systemRecord;
    record.saveDataDirectory.clear();
    record.saveDataIntoHistoryData = 1;
    record.saveDataIntoSelectPointData = 0;
    record.saveDataIndexCommentStartLength = 0;
    record.autoMode = 0;
    record.alreadySkipMode = 0;
    save::saveDisplayLayout = {};
  }

  // Sets the file's last-write time to 13 December 2026 at 22:30 local time.
  void DateTheFile(const std::string& relativeName) {
    struct tm local = {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = 22;
    local.tm_min = 30;
    local.tm_isdst = -1;
    const time_t when = mktime(&local);
    struct utimbuf times = {when, when};
    ASSERT_EQ(utime(folder.File(relativeName).c_str(), &times), 0);
  }

  testsupport::WorkingTempFolder folder;
  std::unique_ptr<script::ScriptContext> context = std::make_unique<script::ScriptContext>();
};

// Argument cells for calling a handler directly: integers and texts, kept alive with the list.
class CommandArguments {
 public:
  CommandArguments& Int(int32_t value) {
    values.push_back(std::make_unique<int32_t>(value));
    cells.push_back({script::ArgumentCell::Kind::Integer, values.back().get(), 4});
    return *this;
  }
  CommandArguments& Text(std::string text) {
    texts.push_back(std::make_unique<std::string>(std::move(text)));
    cells.push_back({script::ArgumentCell::Kind::Text, texts.back()->data(), static_cast<uint32_t>(texts.back()->size())});
    return *this;
  }
  script::Arguments Get() const { return script::Arguments(cells); }

 private:
  std::vector<std::unique_ptr<int32_t>> values;
  std::vector<std::unique_ptr<std::string>> texts;
  std::vector<script::ArgumentCell> cells;
};

}  // namespace savetest
