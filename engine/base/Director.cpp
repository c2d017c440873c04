/*
 * Runs the game frame by frame as a singleton made on first use, and holds the scenes, the view
 * and the live touches by manual retain and release. The queue calls only append to one deque,
 * which the next frame drains in arrival order, so handlers run at a fixed point of the frame. A
 * scene change takes two steps in the same way: it is recorded at once and carried out late in the
 * frame, after updates and physics. The exception is the very first scene, which enters
 * immediately.
 */
#include "engine/base/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {
std::unique_ptr<Director>& instance() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

// After `resetForTest` the next call builds a new director, so a pointer kept from before must not
// be used.
Director* Director::getInstance() {
    if (!instance()) instance().reset(new Director());
    return instance().get();
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    for (Touch* t : _touches) t->release();
    if (_view) _view->release();
}

void Director::resetForTest() {
    // Without a director nothing is reset, the caches below included.
    if (!instance()) return;
    Director* d = instance().get();
    Scene* running = d->_runningScene;
    Scene* next = d->_nextScene;
    // Cleared before the callbacks, so code in `onExit` that asks for the running scene gets null;
    // the two locals now hold the references.
    d->_runningScene = d->_nextScene = nullptr;
    if (running) {
        running->onExit();
        running->cleanup();
        running->release();
    }
    // A pending scene never entered, so it is cleaned up without an `onExit`.
    if (next) {
        next->cleanup();
        next->release();
    }
    AutoreleasePool::current().clear();
    d->_actionManager->removeAllActions();
    d->_eventDispatcher->removeAllEventListeners();
    d->_scheduler->clearForTest();
    LayoutReader::purgeTimelineCache();
    SpriteFrameCache::resetForTest();
    BitmapFont::resetForTest();
    TextureCache::resetForTest();
    // Catches whatever was autoreleased since the first clear, while the director still exists.
    AutoreleasePool::current().clear();
    instance().reset();
}

void Director::setOpenGLView(GLView* view) {
    // Retained before the old view is released, so setting the same view again cannot drop its
    // last reference.
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const {
    return getVisibleSize();
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size(1280, 720);
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

void Director::runWithScene(Scene* scene) {
    if (!_runningScene && !_nextScene) {
        replaceScene(scene);
        swapScenes();
    } else {
        replaceScene(scene);
    }
}

void Director::replaceScene(Scene* scene) {
    // The last request before the swap wins: an earlier pending scene is released without ever
    // entering.
    if (!scene || scene == _nextScene) return;
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::swapScenes() {
    if (!_nextScene) return;
    Scene* old = _runningScene;
    // The reference held by `_nextScene` moves over, so no retain is needed. Both pointers change
    // before any callback: `getRunningScene` already returns the new scene during the old one's
    // `onExit`, and a `replaceScene` made there waits for the next swap.
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::mainLoop() {
    mainLoop(static_cast<float>(_interval));
}

void Director::mainLoop(float dt) {
    // While stopped, a call changes nothing: queued input stays in the deque and the frame is not
    // counted.
    if (_stopped) return;
    _deltaTime = dt;
    ++_frames;
    // 1. input and replies queued for the game thread
    deliverInput();
    _scheduler->runQueuedFunctions();
    // Input handlers and queued functions above still read the previous frame's time from a manual
    // clock; timers and actions below read the new one.
    clock().advance(dt);
    // 2. updates and timers, then actions
    _scheduler->update(dt);
    _actionManager->update(dt);
    // 3. physics
    if (_runningScene) {
        Scene* scene = _runningScene;
        // Keeps the scene alive until the step returns, whatever its contact callbacks release.
        scene->retain();
        scene->stepPhysics(dt);
        scene->release();
    }
    // 4. the scene swap
    swapScenes();
    // 5. transforms, then the pool
    Node::visitCounter() = 0;
    // Follows the swap, so a scene that has just entered gets its transforms in the same frame.
    if (_runningScene) _runningScene->visit(AffineTransform::IDENTITY);
    AutoreleasePool::current().clear();
}

void Director::queueTouchBegan(int id, const Vec2& p) {
    _input.push_back({InputEvent::Kind::TOUCH, EventTouch::EventCode::BEGAN, id, p, {}, false, {}});
}
void Director::queueTouchMoved(int id, const Vec2& p) {
    _input.push_back({InputEvent::Kind::TOUCH, EventTouch::EventCode::MOVED, id, p, {}, false, {}});
}
void Director::queueTouchEnded(int id, const Vec2& p) {
    _input.push_back({InputEvent::Kind::TOUCH, EventTouch::EventCode::ENDED, id, p, {}, false, {}});
}
void Director::queueTouchCancelled(int id, const Vec2& p) {
    _input.push_back(
        {InputEvent::Kind::TOUCH, EventTouch::EventCode::CANCELLED, id, p, {}, false, {}});
}
// The touch code and id are only fillers here: `deliverInput` reads them for touches alone.
void Director::queueKey(EventKeyboard::KeyCode code, bool pressed) {
    _input.push_back(
        {InputEvent::Kind::KEY, EventTouch::EventCode::BEGAN, 0, {}, code, pressed, {}});
}

void Director::queueKeyboardText(const std::string& text) {
    _input.push_back(
        {InputEvent::Kind::TEXT, EventTouch::EventCode::BEGAN, 0, {}, {}, false, text});
}
void Director::queueKeyboardDelete() {
    _input.push_back(
        {InputEvent::Kind::DELETE_BACKWARD, EventTouch::EventCode::BEGAN, 0, {}, {}, false, {}});
}
void Director::queueKeyboardClose() {
    _input.push_back(
        {InputEvent::Kind::CLOSE_KEYBOARD, EventTouch::EventCode::BEGAN, 0, {}, {}, false, {}});
}

void Director::deliverInput() {
    std::deque<InputEvent> events;
    // Taking the whole queue first means that input queued by a handler waits for the next frame
    // and cannot disturb this loop.
    events.swap(_input);
    for (const InputEvent& e : events) {
        // `continue` moves on to the next event; only a touch breaks out of the switch to the code
        // below.
        switch (e.kind) {
            case InputEvent::Kind::KEY:
                _eventDispatcher->dispatchKey(e.key, e.pressed);
                continue;
            case InputEvent::Kind::TEXT:
                ui::TextField::typeOnKeyboard(e.text);
                continue;
            case InputEvent::Kind::DELETE_BACKWARD:
                ui::TextField::deleteBackwardOnKeyboard();
                continue;
            case InputEvent::Kind::CLOSE_KEYBOARD:
                ui::TextField::closeKeyboard();
                continue;
            case InputEvent::Kind::TOUCH:
                break;
        }
        auto it = std::find_if(_touches.begin(), _touches.end(),
                               [&](Touch* t) { return t->getID() == e.id; });
        Touch* touch = it == _touches.end() ? nullptr : *it;
        if (e.touchCode == EventTouch::EventCode::BEGAN) {
            if (touch) continue;  // that finger is already down
            // The reference from `new` belongs to `_touches` until the touch ends or is cancelled.
            touch = new Touch(e.id, e.location);
            _touches.push_back(touch);
        } else {
            if (!touch) continue;  // a move or end without a began
            touch->moveTo(e.location);
        }
        // A second reference for the dispatch. When the touch ends, the release after the erase
        // gives up the list's reference and the last one gives up this, so `touch` stays valid to
        // the end of the loop body.
        touch->retain();
        _eventDispatcher->dispatchTouch(e.touchCode, touch);
        if (e.touchCode == EventTouch::EventCode::ENDED ||
            e.touchCode == EventTouch::EventCode::CANCELLED) {
            _touches.erase(std::find(_touches.begin(), _touches.end(), touch));
            touch->release();
        }
        touch->release();
    }
}

}  // namespace engine
