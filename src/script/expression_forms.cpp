/*
 * Caches, for each argument shape, the postfix order of an integer expression, so that each shape
 * is ordered only once. Steps is the entry point: it grows the slot table when needed, keys the
 * parts (a packed word for up to seven parts, a byte hash otherwise) and probes for a matching
 * form. On a miss, Add appends the parts and their postfix steps to the shared byte and step
 * vectors. A returned span points into `steps`, so a later Add that resizes it moves the steps.
 * Clear empties every vector, slots included, so the next Steps starts again at 64 slots.
 */
#include "script/expression_forms.h"

namespace script {

// The low byte is the count + 1 and part i sits in byte i + 1, so the word is never 0 and trailing
// Skipped parts still change it: {1} gives 0x0102, {1, 0} gives 0x000103, and {1, '+', 1} gives
// 0x012B0104.
uint64_t ExpressionForms::PackedOf(std::span<const uint8_t> parts) {
  uint64_t packed = parts.size() + 1;
  for (size_t i = 0; i < parts.size(); ++i) packed |= uint64_t{parts[i]} << (8 * (i + 1));
  return packed;
}

// Used only for shapes longer than MaxPackedParts. The count is mixed into the seed, and two
// shapes with the same hash are told apart by Matches.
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
  // Every slot is dropped and the forms are inserted again by linear probing. The size starts at
  // 64 and doubles, so it stays a power of two and `mask` works.
  slots.assign(slots.empty() ? 64 : slots.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (size_t index = 0; index < forms.size(); ++index) {
    size_t slot = forms[index].hash & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<uint32_t>(index + 1);
  }
}

int32_t ExpressionForms::Add(uint64_t packed, uint32_t hash, std::span<const uint8_t> parts) {
  Form form;
  form.packed = packed;
  form.hash = hash;
  form.partCount = static_cast<uint32_t>(parts.size());
  form.partOffset = static_cast<uint32_t>(partBytes.size());
  form.stepOffset = static_cast<uint32_t>(steps.size());
  partBytes.insert(partBytes.end(), parts.begin(), parts.end());
  // ToPostfix writes at most one step per item, so parts.size() steps are reserved; stepCount may
  // be fewer when parts are skipped.
  steps.resize(steps.size() + parts.size());

  std::vector<ExpressionItem>& items = scratchItems;
  items.assign(parts.size(), ExpressionItem{});
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ArgumentPart::Operand) {
      items[i].kind = ExpressionItem::Kind::Operand;
    } else if (parts[i] != ArgumentPart::Skipped) {
      // Any byte other than 0 or 1 is offered to KeywordItem as a one-character text, so a byte
      // that is not a sign stays Skipped.
      items[i] = KeywordItem(std::string_view(reinterpret_cast<const char*>(&parts[i]), 1));
    }
  }
  form.stepCount =
      static_cast<uint32_t>(ToPostfix(items, std::span<PostfixStep>(steps.data() + form.stepOffset, parts.size())));
  forms.push_back(form);
  return static_cast<int32_t>(forms.size() - 1);
}

template <typename IsMatch>
size_t ExpressionForms::Probe(uint32_t hash, IsMatch isMatch, bool& found) const {
  const size_t mask = slots.size() - 1;
  size_t slot = hash & mask;
  // The loop always meets an empty slot, because Steps keeps the table at most half full.
  for (; slots[slot] != 0; slot = (slot + 1) & mask) {
    if (isMatch(forms[slots[slot] - 1])) {
      found = true;
      return slot;
    }
  }
  found = false;
  return slot;
}

std::span<const PostfixStep> ExpressionForms::Steps(std::span<const uint8_t> parts) {
  // This growth happens before probing, so the slot Probe returns is still the right one for the
  // insert below. For example, with 32 forms, (32 + 1) * 2 = 66 > 64, so the table grows to 128.
  if ((forms.size() + 1) * 2 > slots.size()) Grow();
  uint64_t packed = 0;
  uint32_t hash = 0;
  size_t slot = 0;
  bool found = false;
  if (parts.size() <= MaxPackedParts) {
    packed = PackedOf(parts);
    // The key is the high 32 bits of the 64-bit product.
    hash = static_cast<uint32_t>((packed * 0x9E3779B97F4A7C15u) >> 32);
    slot = Probe(hash, [packed](const Form& form) { return form.packed == packed; }, found);
  } else {
    hash = HashOf(parts);
    slot = Probe(hash, [&](const Form& form) { return Matches(form, hash, parts); }, found);
  }
  // On a miss, `slot` is the empty slot where the probe stopped, and it receives the new form's
  // index + 1.
  if (!found) slots[slot] = static_cast<uint32_t>(Add(packed, hash, parts) + 1);
  const Form& form = forms[slots[slot] - 1];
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
