#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
namespace ui {
class ImageView;
class ListView;
}  // namespace ui
}  // namespace engine

// Display names of global rows that carry no name: entry k serves a row whose id leaves the
// remainder k when divided by 200.
extern const std::vector<std::string> game_name;

// The leaderboard panel of one level, at the right edge of the level information popup and the
// end screens: a global tab (the level's five best players) and a friends tab (the player's
// Facebook friends and the player).
class FriendScoreNode : public engine::Layer {
public:
    bool init() override;
    using Row = std::map<std::string, std::string>;

    static FriendScoreNode* create();  // autoreleased, null when the layout is missing
    static bool have();                // whether the running scene shows one
    void addToCurrentScene();

    void load(int level);  // once per panel: opens the friends tab when signed in, else global
    void loadFriendScore_facebook();
    void loadFriendScore_device();
    void btnLoadFriendCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType event,
                               const std::string& tab);
    // Queues the level's best score for upload again when the server's rows lack the player and
    // a listed score is below the local best.
    void checkSentScoreToServer(const std::string& ownId, const std::vector<Row>& rows);
    void out();  // leaves the live-object registry and plays "out"; the node stays
    void in();
    void showAlertUseChallenge();

    int getLevel() const { return _level; }

    virtual bool getLoadGlobal() const { return _loadGlobal; }
    virtual void setLoadGlobal(bool sent) { _loadGlobal = sent; }
    virtual bool getLoadFB() const { return _loadFB; }
    virtual void setLoadFB(bool sent) { _loadFB = sent; }
    virtual bool getCanChallenge() const { return _canChallenge; }
    virtual void setCanChallenge(bool can) { _canChallenge = can; }

    ~FriendScoreNode() override;

private:
    struct GlobalRowBinding;

    void fillFriendRows(const std::vector<Row>& rows, size_t most);
    void fillGlobalRows(const std::vector<Row>& rows);
    engine::ui::Widget* addRow(engine::ui::ListView* list, int rank, const Row& row);
    void showFriendAvatar(engine::ui::Widget* rowNode, const std::string& userId,
                          const std::string& pictureUrl);
    void settleGlobalAvatar(const GlobalRowBinding& binding, const Row& row);
    void bind(const GlobalRowBinding& binding, bool succeeded, const std::string& path);

    engine::Timeline* _timeline = nullptr;  // the layout node's, kept alive by it
    int _level = 0;
    engine::Node* _container = nullptr;  // "fbLogin", owned by the node tree
    engine::ui::ListView* _friendList = nullptr;
    engine::ui::ListView* _globalList = nullptr;
    bool _loadGlobal = false;
    bool _loadFB = false;
    bool _canChallenge = false;
};
