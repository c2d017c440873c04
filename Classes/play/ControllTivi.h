#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Events.h"
#include "engine/base/Ref.h"
#include "engine/ui/Widget.h"

namespace engine {
class Event;
class Node;
class Touch;
}  // namespace engine

// The registry through which screens describe their buttons for navigation with a remote or a
// D-pad. Only the bookkeeping (current group, tracks and their kinds and selection modes) is
// kept; registering buttons, moving the focus and pressing do nothing, so a key press changes
// nothing on screen.
class ControllTivi : public engine::Ref {
public:
    enum CTTrackType { CT_TRACK_NONE = 0, CT_TRACK_ROW = 1, CT_TRACK_GRID = 2 };
    enum CTSelectActionType { CT_SELECT_NONE = 0, CT_SELECT_TOUCH = 1, CT_SELECT_CLICK = 2 };
    using ButtonCallback = engine::ui::Widget::ccWidgetTouchCallback;

    struct CTGroup {
        std::map<int, CTTrackType> trackTypes;
        std::map<int, CTSelectActionType> selectActionTypes;
        std::map<int, std::vector<std::pair<engine::ui::Widget*, ButtonCallback>>> buttons;
        int currentTrack = 0;
    };

    static ControllTivi* share();
    ~ControllTivi() override = default;

    void clearGroups() { groups.clear(); }
    void setCurrentGroup(int group) { currentGroup = group; }
    void setCurrentTrack(int track);
    void setSelectActionType(int track, int mode);
    void setTrackType(int track, int kind);
    void clearCurrentGroup() {}
    void pushButton(int /*track*/, engine::ui::Widget* /*button*/,
                    const ButtonCallback& /*callback*/) {}
    void setCurrentButton(engine::ui::Widget* /*button*/) {}
    void registerController(engine::Node* /*screen*/) {}
    void selectButtonLeft() { record("left"); }
    void selectButtonRight() { record("right"); }
    void selectButtonTop() { record("top"); }
    void selectButtonBot() { record("bottom"); }
    void runCallBack() { record("press"); }
    void backGroup() { record("back"); }
    // The keys every screen reads: the arrows move the focus, Enter presses the focused button;
    // false for any other key (the back key included), which the screen ignores.
    bool pressKey(engine::EventKeyboard::KeyCode code);

    // Test hook: the navigation operations named in the order they were asked for (they do
    // nothing else); an empty list until a test starts recording.
    void setRecordingForTest(bool on) {
        recording = on;
        asked.clear();
    }
    const std::vector<std::string>& getAskedForTest() const { return asked; }

    // A swipe-to-navigate scheme; no screen attaches these.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    const std::map<int, CTGroup>& getGroups() const { return groups; }
    int getCurrentGroup() const { return currentGroup; }

private:
    ControllTivi() = default;
    bool init() { return true; }
    CTGroup& current() { return groups[currentGroup]; }
    void record(const char* operation) {
        if (recording) asked.push_back(operation);
    }

    std::map<int, CTGroup> groups;
    int currentGroup = 0;
    bool recording = false;
    std::vector<std::string> asked;
};
