#include "script/expression_forms.h"

namespace script {

uint32_t ExpressionForms::HashOf(std::span<const uint8_t> parts) {
  uint32_t hash = 2166136261u ^ static_cast<uint32_t>(parts.size());
  for (const uint8_t part : parts) hash = (hash ^ part) * 16777619u;
  return hash;
}

bool ExpressionForms::Matches(const Form& form, uint32_t hash, std::span<const uint8_t> parts) const {
  if (form.hash != hash || form.partCount != parts.size()) return false;
  // A few bytes: compared in place rather than through a library call.
  const uint8_t* kept = partBytes.data() + form.partOffset;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (kept[i] != parts[i]) return false;
  }
  return true;
}

void ExpressionForms::Grow() {
  slots.assign(slots.empty() ? 64 : slots.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (size_t index = 0; index < forms.size(); ++index) {
    size_t slot = forms[index].hash & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<uint32_t>(index + 1);
  }
}

int32_t ExpressionForms::Add(uint32_t hash, std::span<const uint8_t> parts) {
  Form form;
  form.hash = hash;
  form.partCount = static_cast<uint32_t>(parts.size());
  form.partOffset = static_cast<uint32_t>(partBytes.size());
  form.stepOffset = static_cast<uint32_t>(steps.size());
  partBytes.insert(partBytes.end(), parts.begin(), parts.end());
  steps.resize(steps.size() + parts.size());

  std::vector<ExpressionItem>& items = scratchItems;
  items.assign(parts.size(), ExpressionItem{});
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ArgumentPart::Operand) {
      items[i].kind = ExpressionItem::Kind::Operand;
    } else if (parts[i] != ArgumentPart::Skipped) {
      items[i] = KeywordItem(std::string_view(reinterpret_cast<const char*>(&parts[i]), 1));
    }
  }
  form.stepCount =
      static_cast<uint32_t>(ToPostfix(items, std::span<PostfixStep>(steps.data() + form.stepOffset, parts.size())));
  forms.push_back(form);
  return static_cast<int32_t>(forms.size() - 1);
}

std::span<const PostfixStep> ExpressionForms::Steps(std::span<const uint8_t> parts) {
  const uint32_t hash = HashOf(parts);
  if ((forms.size() + 1) * 2 > slots.size()) Grow();
  const size_t mask = slots.size() - 1;
  size_t slot = hash & mask;
  int32_t index = -1;
  for (; slots[slot] != 0; slot = (slot + 1) & mask) {
    const int32_t candidate = static_cast<int32_t>(slots[slot]) - 1;
    if (Matches(forms[static_cast<size_t>(candidate)], hash, parts)) {
      index = candidate;
      break;
    }
  }
  if (index < 0) {
    index = Add(hash, parts);
    slots[slot] = static_cast<uint32_t>(index + 1);
  }
  const Form& form = forms[static_cast<size_t>(index)];
  return {steps.data() + form.stepOffset, form.stepCount};
}

void ExpressionForms::Clear() {
  forms.clear();
  scratchItems.clear();
  partBytes.clear();
  steps.clear();
  slots.clear();
}

}  // namespace script
