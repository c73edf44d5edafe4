// Message texts of the message-window button commands (UTF-8 printf formats). Both editions show the same
// texts.
#pragma once

namespace resources {

// A button command given a number of arguments that no form of it takes; the arguments are the command's
// name and the number of button arguments.
constexpr const char* ButtonArgumentCountCaption = "error";
constexpr const char* ButtonArgumentCountFormat =
    "Command parameter counts no support\n\nCommand         :%s()\nparameter counts:%d";

}  // namespace resources
