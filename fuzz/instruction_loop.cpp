// Runs any compiled script image that passes validation through the instruction loop, with every command
// replaced by a harmless handler that reads its cells and hands back varied results. The loop must stay
// inside the script's tables whatever the code words, jumps and pool values are.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "script/command_table.h"
#include "core/system_record.h"
#include "script/compiled_script.h"
#include "script/script_context.h"

namespace {

uint32_t callCount = 0;

script::CommandResultPtr FuzzHandler(script::ScriptContext& context, const script::Arguments& arguments) {
  // The cells may hold any values: the sum wraps around in unsigned arithmetic, never overflows.
  uint32_t wrapped = 0;
  size_t length = 0;
  for (int32_t i = 0; i < arguments.Count(); ++i) {
    wrapped += static_cast<uint32_t>(arguments.Int(i));
    length += arguments.Text(i).size();
  }
  const auto sum = static_cast<int32_t>(wrapped);
  if (arguments.Count() > 0 && (callCount & 1) != 0) (void)arguments.SetInt(0, sum);
  // Text output advances every text by one byte per run, as the real one does by one unit.
  for (int32_t& progress : context.topFrame->strOutProgress) ++progress;
  if (++callCount > 10000) core::systemRecord.quitRequested = 1;
  switch (callCount % 3) {
    case 0: return script::CommandResult::MakeInteger(sum);
    case 1: return script::CommandResult::MakeText(std::string(length % 8, 'x'));
    default: return nullptr;
  }
}

void ReplaceEveryHandler() {
  const script::CommandTable& table = script::GetCommandTable();
  for (int32_t i = 0; i < script::EndOfTableIndex; ++i) (void)script::SwapCommandHandler(table[i].name, FuzzHandler);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool replaced = (ReplaceEveryHandler(), true);
  (void)replaced;

  script::CompiledScript compiled;
  if (!script::ReadCompiledScript(std::span<const uint8_t>(data, size), compiled)) return 0;

  core::SystemRecord& record = core::systemRecord;
  record.quitRequested = 0;
  record.loadRequest = 0;
  record.restartRequest = 0;
  record.frameWindowClosed = 0;
  callCount = 0;

  auto context = std::make_unique<script::ScriptContext>();
  std::vector<uint8_t> marks(compiled.Code().size() + 1);
  script::ScriptFrame* frame = context->PushFrame();
  frame->Adopt("fuzz.mvs", std::move(compiled), marks.data(), static_cast<uint32_t>(marks.size() - 1));
  frame->frameSkipMode = static_cast<int32_t>(size % 3);

  // Scripts may loop for ever without calling a command ("else" back to the start); a watchdog ends
  // such a run through the quit request, which the loop looks at after every instruction.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!done.wait_for(lock, std::chrono::milliseconds(200), [&] { return finished; })) record.quitRequested = 1;
  });
  (void)context->Run();
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  record.quitRequested = 0;
  return 0;
}
