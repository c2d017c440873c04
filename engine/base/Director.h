#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/base/Events.h"
#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;

// Owns the running scene and runs the frame loop. One frame, `mainLoop(dt)`, always runs in
// this order:
//   1. queued input (touches, keys) is delivered, then functions queued for the game thread
//      (HTTP replies, Java bridge messages, Facebook plugin events), then the clock advances;
//   2. the scheduler: per-frame updates and timers, then the action manager;
//   3. the physics step of the running scene's world, with its contact callbacks;
//   4. the pending scene swap: the old scene exits and is cleaned up and released, the new
//      one enters;
//   5. the visit pass (transforms, parallax), then the autorelease pool is drained.
// `replaceScene` only records the next scene; it takes the running place at step 4.
class Director {
public:
    static Director* getInstance();
    // Tears everything down (scenes, schedules, listeners, pool) for a fresh test.
    static void resetForTest();

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }

    void mainLoop();          // one frame of the animation interval
    void mainLoop(float dt);  // one frame of dt seconds
    void stopAnimation() { _stopped = true; }
    void startAnimation() { _stopped = false; }
    bool isAnimationStopped() const { return _stopped; }
    void setAnimationInterval(double seconds) { _interval = seconds; }
    double getAnimationInterval() const { return _interval; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned getTotalFrames() const { return _frames; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // Input, queued by the host or a test and delivered at step 1 of the next frame.
    // Touch locations are design-resolution points, y up.
    void queueTouchBegan(int id, const Vec2& location);
    void queueTouchMoved(int id, const Vec2& location);
    void queueTouchEnded(int id, const Vec2& location);
    void queueTouchCancelled(int id, const Vec2& location);
    void queueKey(EventKeyboard::KeyCode code, bool pressed);
    // The on-screen keyboard of the text field that holds it (`ui::TextField`): text typed, a
    // delete backward and the keyboard closing, delivered in order with the touches and keys;
    // with no field holding the keyboard they do nothing.
    void queueKeyboardText(const std::string& text);
    void queueKeyboardDelete();
    void queueKeyboardClose();

    ~Director();

private:
    Director();
    struct InputEvent {
        enum class Kind { TOUCH, KEY, TEXT, DELETE_BACKWARD, CLOSE_KEYBOARD } kind;
        EventTouch::EventCode touchCode;
        int id;
        Vec2 location;
        EventKeyboard::KeyCode key;
        bool pressed;
        std::string text;
    };
    void deliverInput();
    void swapScenes();

    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // retained
    GLView* _view = nullptr;         // retained
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::deque<InputEvent> _input;
    std::vector<Touch*> _touches;  // retained, by id
    double _interval = 1.0 / 60.0;
    float _deltaTime = 0;
    unsigned _frames = 0;
    bool _stopped = false;
    bool _displayStats = false;
};

}  // namespace engine
