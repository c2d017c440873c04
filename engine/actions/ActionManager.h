#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once a frame (after the scheduler's updates and timers). A target
// is retained while it has actions. Actions added during the pass first step in the next frame;
// actions and targets removed during it are not stepped again.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Slot {
        Action* action;  // retained
        bool started = false;
        bool fresh = false;
        bool removed = false;
    };
    struct Element {
        Node* target;  // retained while the element lives
        std::vector<Slot> slots;
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void drop(Slot& slot);
    void purge();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _inUpdate = false;
    bool _needsPurge = false;
};

}  // namespace engine
