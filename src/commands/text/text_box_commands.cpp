/*
 * Handlers for the script's text box commands. TextBoxSet throws away any box, builds a new
 * TextBoxWindow on the game window and passes ownership of it to PutTextBox. TextBoxDelete removes
 * the box. The two string commands reach the box only through TextBoxHandle and do nothing while
 * that is null. BindTextBoxCommands enters the four handlers in the command table under their
 * script names.
 */
#include "commands/text/text_box_commands.h"

#include <memory>
#include <utility>

#include "platform/edit.h"
#include "script/family_binding.h"
#include "text/game_text_box.h"
#include "text/text_box_window.h"
#include "window/game_window.h"

namespace text {

script::CommandResultPtr TextBoxSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 4) return nullptr;
  // The old box is deleted before the new window is created on the game window.
  DeleteTextBox();
  auto box = std::make_unique<TextBoxWindow>();
  window::GameWindow& game = window::gameWindow;
  (void)box->Create(game.window.load(), arguments.Int(0), arguments.Int(1), arguments.Int(2), arguments.Int(3),
                    static_cast<uint32_t>(arguments.Int(4)));
  // The handle is read while box still holds the window, because box is moved into PutTextBox on
  // the next line.
  const platform::WindowHandle handle = box->window;
  PutTextBox(std::move(box));
  // The box comes to the front: typing reaches it without a click.
  if (handle != nullptr) (void)platform::SetFocus(handle);
  return nullptr;
}

script::CommandResultPtr TextBoxDeleteCommand(script::ScriptContext&, const script::Arguments&) {
  DeleteTextBox();
  return nullptr;
}

script::CommandResultPtr TextBoxStringGetCommand(script::ScriptContext&, const script::Arguments&) {
  const platform::WindowHandle handle = TextBoxHandle();
  std::string text;
  // If the read fails, the script gets no result rather than an empty text.
  if (handle == nullptr || !platform::GetWindowText(handle, text)) return nullptr;
  return script::CommandResult::MakeText(text);
}

script::CommandResultPtr TextBoxStringSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 1 || arguments.IsNull(0)) return nullptr;
  const platform::WindowHandle handle = TextBoxHandle();
  // A missing box quietly drops the text.
  if (handle != nullptr) (void)platform::SetWindowText(handle, arguments.Text(0));
  return nullptr;
}

void BindTextBoxCommands() {
  static constexpr script::CommandBinding bindings[] = {
      {"TextBoxSet", TextBoxSetCommand},
      {"TextBoxDelete", TextBoxDeleteCommand},
      {"TextBoxStringGet", TextBoxStringGetCommand},
      {"TextBoxStringSet", TextBoxStringSetCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
