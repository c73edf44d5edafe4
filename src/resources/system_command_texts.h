// Texts of the system commands (UTF-8).
#pragma once

#include "resources/edition.h"

namespace resources {

// The caption of a `Confirmation` box given only its text: the edition's word for "confirm".
inline constexpr EditionText ConfirmationCaption{"確認", "确认"};

}  // namespace resources
