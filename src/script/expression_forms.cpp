#include "script/expression_forms.h"

#include <algorithm>
#include <cstring>

namespace script {

void ExpressionForms::Insert(int32_t position, int32_t formIndex) {
  if (position < 0) return;
  const size_t at = static_cast<size_t>(position);
  if (at >= formAt.size()) formAt.resize(std::max({at + 1, formAt.size() * 2, codeWords}), 0);
  formAt[at] = static_cast<uint32_t>(formIndex + 1);
}

void ExpressionForms::Build(Form& form, std::span<const uint8_t> parts) {
  if (!parts.empty()) std::memcpy(partBytes.data() + form.partOffset, parts.data(), parts.size());
  std::vector<ExpressionItem>& items = scratchItems;
  items.assign(parts.size(), ExpressionItem{});
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ArgumentPart::Operand) {
      items[i].kind = ExpressionItem::Kind::Operand;
    } else if (parts[i] != ArgumentPart::Skipped) {
      items[i] = KeywordItem(std::string_view(reinterpret_cast<const char*>(&parts[i]), 1));
    }
  }
  form.stepCount = static_cast<uint32_t>(ToPostfix(items, std::span<PostfixStep>(steps.data() + form.stepOffset, parts.size())));
}

std::span<const PostfixStep> ExpressionForms::Steps(int32_t position, std::span<const uint8_t> parts) {
  int32_t index = Find(position);
  if (index < 0 || forms[static_cast<size_t>(index)].partCount != parts.size()) {
    // A new form; a form of another length at the same position (the code was replaced) is left unused.
    Form form;
    form.position = position;
    form.partCount = static_cast<uint32_t>(parts.size());
    form.partOffset = static_cast<uint32_t>(partBytes.size());
    form.stepOffset = static_cast<uint32_t>(steps.size());
    partBytes.resize(partBytes.size() + parts.size());
    steps.resize(steps.size() + parts.size());
    const bool replace = index >= 0;
    if (replace) {
      forms[static_cast<size_t>(index)] = form;
    } else {
      forms.push_back(form);
      index = static_cast<int32_t>(forms.size() - 1);
      Insert(position, index);
    }
    Build(forms[static_cast<size_t>(index)], parts);
  } else {
    Form& form = forms[static_cast<size_t>(index)];
    if (!parts.empty() && std::memcmp(partBytes.data() + form.partOffset, parts.data(), parts.size()) != 0) {
      Build(form, parts);
    }
  }
  const Form& form = forms[static_cast<size_t>(index)];
  return {steps.data() + form.stepOffset, form.stepCount};
}

void ExpressionForms::Clear(size_t words) {
  codeWords = words;
  forms.clear();
  scratchItems.clear();
  partBytes.clear();
  steps.clear();
  formAt.clear();
}

}  // namespace script
