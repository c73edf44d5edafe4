// The sound groups: ranges, volumes, silent flags, AutomodeSkip values, the ducking and the voice groups.
#include <algorithm>
#include <array>

#include "commands/sound/sound_command_helpers.h"
#include "commands/sound/sound_commands.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"

namespace sound {

using script::Arguments;
using script::CommandResult;
using script::CommandResultPtr;
using script::ScriptContext;

// The group and both range values go to SetGroupRange without any check of the argument count.
CommandResultPtr SoundGroupSetCommand(ScriptContext& context, const Arguments& arguments) {
  (void)context.soundManager->SetGroupRange(arguments.Int(0), arguments.Int(1), arguments.Int(2));
  return nullptr;
}

CommandResultPtr SoundGroupVolumeSetCommand(ScriptContext& context, const Arguments& arguments) {
  SoundManager& manager = *context.soundManager;
  const int32_t group = arguments.Int(0);
  // With one argument this acts as a read: it returns the group's volume and changes nothing.
  if (arguments.Count() == 1) return CommandResult::MakeInteger(manager.GetGroupVolume(group));
  // Three or more arguments do nothing and give no result.
  if (arguments.Count() != 2) return nullptr;
  // The result is the value SetGroupVolume returns, not the argument. ApplyVolumes runs after each
  // change to a group's volume, silent flag or AutomodeSkip value.
  const int32_t volume = manager.SetGroupVolume(group, arguments.Int(1));
  (void)manager.ApplyVolumes();
  return CommandResult::MakeInteger(volume);
}

CommandResultPtr SoundGroupVolumeSetToFadeCommand(ScriptContext& context, const Arguments& arguments) {
  SoundManager& manager = *context.soundManager;
  const int32_t group = arguments.Int(0);
  const int32_t count = arguments.Count();
  if (count == 1) return CommandResult::MakeInteger(manager.GetGroupVolume(group));
  // With two arguments there is no time argument; FadeTimeArgument still gets the count and the
  // index 2 to decide the time.
  if (count != 2 && count != 3) return nullptr;
  const int32_t ms = FadeTimeArgument(count, 2, arguments.Int(2));
  // The result is whatever FadeGroupVolume returns. ApplyVolumes is not called here, unlike the
  // immediate set.
  return CommandResult::MakeInteger(manager.FadeGroupVolume(group, arguments.Int(1), ms));
}

CommandResultPtr SoundGroupVolumeGetCommand(ScriptContext& context, const Arguments& arguments) {
  return CommandResult::MakeInteger(context.soundManager->GetGroupVolume(arguments.Int(0)));
}

CommandResultPtr SoundGroupSilentSetCommand(ScriptContext& context, const Arguments& arguments) {
  SoundManager& manager = *context.soundManager;
  const int32_t group = arguments.Int(0);
  // The read form reports any nonzero stored flag as 1.
  if (arguments.Count() == 1) return CommandResult::MakeInteger(manager.GetGroupSilent(group) != 0 ? 1 : 0);
  // Only exactly 1 makes the group silent; 2 or -1 clear the flag. SoundLoopSet differs, since
  // there any nonzero value sets the flag.
  const int32_t flag = manager.SetGroupSilent(group, arguments.Int(1) == 1 ? 1 : 0);
  (void)manager.ApplyVolumes();
  return CommandResult::MakeInteger(flag == 1 ? 1 : 0);
}

CommandResultPtr SoundGroupSilentSetToFadeCommand(ScriptContext& context, const Arguments& arguments) {
  SoundManager& manager = *context.soundManager;
  const int32_t group = arguments.Int(0);
  const int32_t count = arguments.Count();
  if (count == 1) return CommandResult::MakeInteger(manager.GetGroupSilent(group) != 0 ? 1 : 0);
  if (count != 2 && count != 3) return nullptr;
  const int32_t ms = FadeTimeArgument(count, 2, arguments.Int(2));
  // The same 1-only mapping as SoundGroupSilentSet, with the change carried out by FadeGroupSilent
  // over the time.
  return CommandResult::MakeInteger(manager.FadeGroupSilent(group, arguments.Int(1) == 1 ? 1 : 0, ms));
}

CommandResultPtr SoundGroupSilentGetCommand(ScriptContext& context, const Arguments& arguments) {
  return CommandResult::MakeInteger(context.soundManager->GetGroupSilent(arguments.Int(0)) != 0 ? 1 : 0);
}

CommandResultPtr SoundGroupAutomodeSkipSetCommand(ScriptContext& context, const Arguments& arguments) {
  SoundManager& manager = *context.soundManager;
  const int32_t group = arguments.Int(0);
  // With one argument this reads the value; with three or more it does nothing.
  if (arguments.Count() == 1) return CommandResult::MakeInteger(manager.GetGroupAutomodeSkip(group));
  if (arguments.Count() != 2) return nullptr;
  const int32_t value = manager.SetGroupAutomodeSkip(group, arguments.Int(1));
  (void)manager.ApplyVolumes();
  return CommandResult::MakeInteger(value);
}

CommandResultPtr SoundGroupAutomodeSkipGetCommand(ScriptContext& context, const Arguments& arguments) {
  return CommandResult::MakeInteger(context.soundManager->GetGroupAutomodeSkip(arguments.Int(0)));
}

CommandResultPtr SoundGroupRestrainTargetCommand(ScriptContext& context, const Arguments& arguments) {
  const int32_t count = arguments.Count();
  // Only two or three arguments are taken: the group and a target, and optionally a second group.
  if (count != 2 && count != 3) return nullptr;
  // Without a third argument, NoRestrainGroup is passed in place of the second group.
  const int32_t groupB = count == 3 ? arguments.Int(2) : NoRestrainGroup;
  (void)context.soundManager->SetRestrainTarget(arguments.Int(0), arguments.Int(1), groupB);
  return nullptr;
}

// More than 32 groups: the first 32 are kept.
CommandResultPtr HistorySoundGroupSetCommand(ScriptContext& context, const Arguments& arguments) {
  // The count is capped at HistorySoundGroupCapacity, so extra arguments are ignored.
  const int32_t count = std::min(arguments.Count(), script::HistorySoundGroupCapacity);
  // Each group number is cut to its low byte, so 300 is stored as 44 and 256 as 0.
  for (int32_t i = 0; i < count; ++i) context.historySoundGroups[static_cast<size_t>(i)] = arguments.Int(i) & 0xFF;
  // Only the first count entries are read later (IsVoiceOfPage, SetVoiceGroups). Slots past the
  // count keep older values but are not used.
  context.historySoundGroupCount = count;
  (void)context.soundManager->SetVoiceGroups(
      std::span<const int32_t>(context.historySoundGroups.data(), static_cast<size_t>(count)));
  return nullptr;
}

}  // namespace sound
