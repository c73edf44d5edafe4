#include "platform/codepage.h"
namespace platform {
namespace { CodePage current = CodePage::ShiftJis; }
void SelectCodePage(CodePage codePage) { current = codePage; }
CodePage CurrentCodePage() { return current; }
}  // namespace platform
