/*
 * Turns script arguments into message-window button records and binds the commands that do this.
 * Named buttons are written straight into context.areaButtons at their AreaButton index.
 * AreaSetMouseLeftScript and the two indicate commands find or append an entry by id in
 * context.mouseLeftScripts and define its record through DefineEntry. All button definitions end
 * in ReadAreaSetArguments, which picks the form by the value count and shows a warning box for
 * counts it does not take. The remaining commands set history mode's page size and the sub-menu
 * script, and hide the message window.
 */
#include "commands/text/area_set_commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/text/key_wait_calls.h"
#include "core/system_record.h"
#include "platform/message_box.h"
#include "resources/button_texts.h"
#include "script/family_binding.h"
#include "script/script_context.h"

namespace text {

namespace {

// The commands of the named buttons, in the order of AreaButton.
constexpr std::string_view NamedButtonCommands[NamedAreaButtonCount] = {
    "AreaSetHistoryMode",     "AreaSetSkip",        "AreaSetAlreadySkip", "AreaSetAutoMode",
    "AreaSetWindowErase",     "AreaSetHistoryNext", "AreaSetHistoryPrev", "AreaSetHistoryPageNext",
    "AreaSetHistoryPagePrev", "AreaSetHistoryLast", "AreaSetHistoryHead", "AreaSetHistoryExit",
    "AreaSetHistoryMouseR",
};

// Button values of AreaSetIndicate's forms, placed as the button forms take them.
constexpr size_t IndicateImageValues = 10;  // layer to hoverChar
// Fills a value that the hover form does not supply when it is rearranged into a button form.
constexpr int32_t None = -1;

// The message is formatted twice: first with a null buffer to measure it, then into a string of
// that length. The size + 1 leaves room for the terminator that std::string's buffer holds. The
// count is clamped so that it fits an int.
void ShowArgumentCountBox(std::string_view command, size_t count) {
  const std::string name(command);
  const int shown = static_cast<int>(std::min<size_t>(count, INT32_MAX));
  const int size = std::snprintf(nullptr, 0, resources::ButtonArgumentCountFormat, name.c_str(), shown);
  // A negative size, meaning a format error, gives an empty message rather than a huge allocation.
  std::string message(static_cast<size_t>(std::max(size, 0)), '\0');
  std::snprintf(message.data(), message.size() + 1, resources::ButtonArgumentCountFormat, name.c_str(), shown);
  platform::MessageBox(nullptr, message, resources::ButtonArgumentCountCaption,
                       platform::MbOk | platform::MbIconWarning);
}

// Collects every argument from index first to the end as an integer.
std::vector<int32_t> IntValues(const script::Arguments& arguments, int32_t first) {
  std::vector<int32_t> values;
  for (int32_t i = first; i < arguments.Count(); ++i) values.push_back(arguments.Int(i));
  return values;
}

// Linear search by id. A new id is appended with default fields, and the returned reference stays
// valid only until the next push_back into mouseLeftScripts.
AreaScriptEntry& EntryWithId(script::ScriptContext& context, int32_t id) {
  std::vector<AreaScriptEntry>& entries = context.mouseLeftScripts;
  auto found = std::find_if(entries.begin(), entries.end(), [id](const AreaScriptEntry& e) { return e.id == id; });
  if (found != entries.end()) return *found;
  entries.push_back(AreaScriptEntry{.id = id});
  return entries.back();
}

// The entry with that id becomes undefined; with a script, the script is kept and the button defined
// from the values.
AreaScriptEntry& DefineEntry(script::ScriptContext& context, std::string_view command, int32_t id,
                             std::optional<std::string_view> script, std::span<const int32_t> values) {
  AreaScriptEntry& entry = EntryWithId(context, id);
  // The entry is made undefined first, so a call that only gives the id still clears the button.
  entry.record.defined = 0;
  if (!script.has_value()) return entry;
  entry.script = std::string(*script);
  // When ReadAreaSetArguments refuses the count, the script is still stored, but the button stays
  // undefined.
  ReadAreaSetArguments(entry.record, command, values);
  return entry;
}

// AreaSetIndicate and AreaSetHistoryIndicate: the hover button's arguments re-arranged into a button form.
AreaScriptEntry* DefineHoverEntry(script::ScriptContext& context, std::string_view command,
                                  const script::Arguments& arguments) {
  // In the traces below, values exclude the id. 6 arguments give 5 values, the plain form. 11 give
  // 10 values plus None: disabledChar is -1. For 12, the 11 values are cut to 10, then None,
  // hoverSound, None, None are added, making the 14 form: focusSound is hoverSound and the other
  // sounds are -1. 13 or 14 are cut to 12 values. 7 to 10 arguments reach ReadAreaSetArguments
  // unchanged and are refused there.
  const int32_t count = arguments.Count();
  if (count == 0) return nullptr;
  const int32_t id = arguments.Int(0);
  std::vector<int32_t> values = IntValues(arguments, 1);
  // 1 to 5 arguments only undefine the entry; no script is stored.
  if (count < 6) return &DefineEntry(context, command, id, std::nullopt, {});
  if (count == 11) {
    values.push_back(None);  // no disabled image
  } else if (count == 12) {
    const int32_t hoverSound = values.back();
    values.resize(IndicateImageValues);
    values.insert(values.end(), {None, hoverSound, None, None});
  } else if (count == 13 || count == 14) {
    values.resize(12);
  } else if (count > 14) {
    // No form takes these: refused like any other count the button forms do not take.
    AreaScriptEntry& entry = DefineEntry(context, command, id, "", {});
    // The record is reset to its defaults, left undefined, and the box reports the value count
    // (arguments minus the id).
    entry.record = AreaSetRecord{};
    ShowArgumentCountBox(command, values.size());
    return &entry;
  }
  // The empty script marks an entry that only lights up when hovered.
  return &DefineEntry(context, command, id, "", values);
}

template <size_t Index>
script::CommandResultPtr AreaSetButtonCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // Every argument is a button value, and the record written is the one at this instantiation's
  // index.
  ReadAreaSetArguments(context.areaButtons[Index], NamedButtonCommands[Index], IntValues(arguments, 0));
  return nullptr;
}

script::CommandResultPtr DefinedResult(const AreaSetRecord& record) {
  return script::CommandResult::MakeInteger(record.defined != 0 ? 1 : 0);
}

const AreaSetRecord& Button(const script::ScriptContext& context, AreaButton button) {
  return context.areaButtons[static_cast<size_t>(button)];
}

}  // namespace

void ReadAreaSetArguments(AreaSetRecord& record, std::string_view command, std::span<const int32_t> values) {
  const size_t count = values.size();
  // An empty call clears only the defined flag; the other fields keep their values.
  if (count == 0) {
    record.defined = 0;
    return;
  }
  // Any nonzero count starts from a reset record, so a refused count also wipes the earlier
  // definition.
  record = AreaSetRecord{};
  switch (count) {
    case 5:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
      break;
    default:
      ShowArgumentCountBox(command, count);
      return;
  }
  record.defined = 1;
  record.layer = values[0];
  record.left = values[1];
  record.top = values[2];
  record.right = values[3];
  record.bottom = values[4];
  // The 5-value form ends here and keeps the reset values for images and sounds.
  if (count == 5) return;
  record.sourceLayer = values[5];
  record.imageX = values[6];
  record.imageY = values[7];
  record.normalChar = values[8];
  record.focusChar = values[9];
  record.disabledChar = values[10];
  // The 14 form reads the three sounds. 12, 15 and 16 read only extraChar at index 11 and ignore
  // any values after it.
  if (count == 14) {
    record.focusSound = values[11];
    record.decideSound = values[12];
    record.disabledSound = values[13];
  } else if (count >= 12) {
    record.extraChar = values[11];
  }
}

script::CommandResultPtr AreaSetSkipCheckCommand(script::ScriptContext& context, const script::Arguments&) {
  return DefinedResult(Button(context, AreaButton::Skip));
}

script::CommandResultPtr AreaSetAlreadySkipCheckCommand(script::ScriptContext& context, const script::Arguments&) {
  return DefinedResult(Button(context, AreaButton::AlreadySkip));
}

script::CommandResultPtr AreaSetMouseLeftScriptCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  // The id, the script and the five values of the smallest button form.
  constexpr int32_t SmallestDefinition = 7;
  constexpr std::string_view Command = "AreaSetMouseLeftScript";
  const int32_t count = arguments.Count();
  if (count == 0) return nullptr;
  // 1 to 6 arguments cannot hold the script plus five values, so they only undefine the entry.
  if (count < SmallestDefinition) {
    (void)DefineEntry(context, Command, arguments.Int(0), std::nullopt, {});
  } else {
    (void)DefineEntry(context, Command, arguments.Int(0), arguments.Text(1), IntValues(arguments, 2));
  }
  return nullptr;
}

script::CommandResultPtr AreaSetIndicateCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  (void)DefineHoverEntry(context, "AreaSetIndicate", arguments);
  return nullptr;
}

script::CommandResultPtr AreaSetHistoryIndicateCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  // The flag is added to any entry DefineHoverEntry returns, including undefined or refused ones;
  // no arguments returns null, so nothing is flagged then.
  if (AreaScriptEntry* entry = DefineHoverEntry(context, "AreaSetHistoryIndicate", arguments))
    entry->record.flags |= HistoryModeOnlyFlag;
  return nullptr;
}

script::CommandResultPtr AreaSetHistoryPageSizeCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  // Any integer is stored unchecked. The result is the page size after the change.
  if (arguments.Count() > 0) context.historyPageSize = arguments.Int(0);
  return script::CommandResult::MakeInteger(context.historyPageSize);
}

script::CommandResultPtr SubMenuScriptCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  core::SystemRecord& record = core::systemRecord;
  // The old script is dropped on every call, before the arguments are looked at.
  context.subMenuScript.reset();
  if (arguments.Count() == 0) {
    record.popupMenuOffForSubMenu = 0;
    return nullptr;
  }
  context.subMenuFlags = 0;
  // An empty text leaves no script, but the popup menu is still turned off below.
  if (const std::string_view script = arguments.Text(0); !script.empty()) context.subMenuScript = std::string(script);
  // Only the low byte is kept, and the flags default to 0 when no second argument is given.
  if (arguments.Count() >= 2) context.subMenuFlags = arguments.Int(1) & 0xFF;
  record.popupMenuOffForSubMenu = 1;
  return nullptr;
}

script::CommandResultPtr TextWindowInvisibleCommand(script::ScriptContext& context, const script::Arguments&) {
  HideMessageWindowUntilClick(context);
  return nullptr;
}

namespace {

template <size_t... Index>
void BindNamedButtons(std::index_sequence<Index...>) {
  // The pack expands to one binding per named button, pairing NamedButtonCommands[Index] with
  // AreaSetButtonCommand<Index>. Because of this, the name order must match AreaButton.
  static constexpr script::CommandBinding bindings[] = {
      {NamedButtonCommands[Index], AreaSetButtonCommand<Index>}...};
  script::BindFamily(bindings);
}

}  // namespace

void BindAreaSetCommands() {
  // The named buttons are bound first, then the remaining commands from the table below.
  BindNamedButtons(std::make_index_sequence<NamedAreaButtonCount>());
  static constexpr script::CommandBinding bindings[] = {
      {"AreaSetSkipCheck", AreaSetSkipCheckCommand},
      {"AreaSetAlreadySkipCheck", AreaSetAlreadySkipCheckCommand},
      {"AreaSetMouseLeftScript", AreaSetMouseLeftScriptCommand},
      {"AreaSetIndicate", AreaSetIndicateCommand},
      {"AreaSetHistoryIndicate", AreaSetHistoryIndicateCommand},
      {"AreaSetHistoryPageSize", AreaSetHistoryPageSizeCommand},
      {"SubMenuScript", SubMenuScriptCommand},
      {"TextWindowInvisible", TextWindowInvisibleCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
