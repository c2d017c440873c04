/*
 * Shows the scores of one level in two lists that share a place on the panel, one for Facebook
 * friends and one for all players. `load` sets the level and opens a tab; each tab sends its
 * request once per load, and the reply is turned into rows cloned from a template in the layout.
 * Avatars come from the picture cache or arrive later by download, so global rows carry a binding
 * that is applied again when the picture is there. Both replies also serve to detect a best score
 * that the server seems to lack.
 */
#include "social/FriendScoreNode.h"

#include <cstdio>

#include "KrUtils.h"
#include "common/Helpers.h"
#include "common/LayoutHelpers.h"
#include "common/StrConvert.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"
#include "social/LayerChallenge.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"

namespace {
const char* const kLayout = "cos/friend_score.csb";
const char* const kName = "FriendScoreNode";
const char* const kChallengeName = "LayerChallenge";
constexpr int kSceneZOrder = 4;
// The panel and the challenge popup are both children of the scene, so the popup needs the higher
// order to cover the panel.
constexpr int kChallengeZOrder = 11;
// Remainders by this number index game_name and pick the placeholder pictures av0.png to
// av199.png, so the table needs at least this many entries.
constexpr int kNameCount = 200;
constexpr int kCups = 3;
const char* const kGlobalRows = "5";
// The server may list more rows than asked for; a reply far longer than that is not shown whole.
constexpr size_t kMostGlobalRows = 50;

using TouchEventType = engine::ui::Widget::TouchEventType;
using Row = FriendScoreNode::Row;

// Returns a reference, hence the static empty text for a missing column. The result is valid only
// as long as the row it came from.
const std::string& column(const Row& row, const char* name) {
    static const std::string empty;
    auto it = row.find(name);
    return it == row.end() ? empty : it->second;
}
void showNode(engine::Node* parent, const char* name, bool visible) {
    if (engine::Node* node = parent->getChildByName(name)) node->setVisible(visible);
}
engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}
// A picture path is used only when it is where the picture cache keeps that player's picture
// (a valid id, inside the cache's folder, and a file that decodes).
bool usablePicture(const std::string& playerId, const std::string& path) {
    // The empty path is ruled out first: getPicturePath also gives an empty text when it has no
    // picture, and the two would compare equal.
    return !path.empty() && path == FacebookAgent::getInstance()->getPicturePath(playerId);
}
}  // namespace

const std::vector<std::string> game_name = {
    "Aaron", "Abby",  "Adam",  "Aiden", "Alba",   "Alex",  "Alice",  "Amber", "Amir",  "Anna",
    "Anton", "Ari",   "Arlo",  "Asha",  "Aurora", "Ava",   "Bea",    "Ben",   "Bella", "Bilal",
    "Blake", "Bo",    "Bram",  "Bruno", "Cade",   "Cara",  "Carlos", "Cass",  "Chen",  "Chloe",
    "Clara", "Cole",  "Dana",  "Dante", "Daria",  "Dev",   "Diego",  "Dina",  "Dora",  "Drew",
    "Eden",  "Eli",   "Elif",  "Ella",  "Emil",   "Emma",  "Enzo",   "Erin",  "Esme",  "Ethan",
    "Eva",   "Ezra",  "Faith", "Farah", "Felix",  "Finn",  "Flora",  "Frida", "Gabe",  "Gaia",
    "Gil",   "Gina",  "Greta", "Gus",   "Hana",   "Hank",  "Hari",   "Hazel", "Hugo",  "Ida",
    "Igor",  "Ilse",  "Imani", "Ines",  "Iris",   "Isaac", "Ivan",   "Ivy",   "Jack",  "Jada",
    "Jade",  "Jai",   "Jana",  "Jaro",  "Jay",    "Jin",   "Joel",   "Jonas", "Juno",  "Kai",
    "Kara",  "Kenji", "Kira",  "Kofi",  "Lana",   "Lars",  "Layla",  "Leo",   "Lena",  "Levi",
    "Lia",   "Lily",  "Lina",  "Liam",  "Lola",   "Luca",  "Lucy",   "Luna",  "Mara",  "Marco",
    "Maya",  "Mei",   "Mila",  "Milo",  "Mira",   "Moss",  "Nadia",  "Nate",  "Nell",  "Nico",
    "Nina",  "Noah",  "Nora",  "Oda",   "Olga",   "Omar",  "Oona",   "Oscar", "Otto",  "Owen",
    "Paz",   "Petra", "Pia",   "Piet",  "Pol",    "Quinn", "Rafa",   "Rana",  "Ravi",  "Remy",
    "Rhea",  "Rio",   "Rosa",  "Rubi",  "Ruth",   "Ryo",   "Sami",   "Sara",  "Sena",  "Seth",
    "Shay",  "Sia",   "Silas", "Sofia", "Sol",    "Suki",  "Tara",   "Teo",   "Tess",  "Theo",
    "Tia",   "Timo",  "Toby",  "Tomas", "Uma",    "Uri",   "Vada",   "Vera",  "Vic",   "Vika",
    "Wade",  "Wanda", "Wen",   "Wes",   "Willa",  "Xena",  "Xiu",    "Yael",  "Yara",  "Yuki",
    "Yusuf", "Zack",  "Zaid",  "Zara",  "Zeke",   "Zelda", "Zia",    "Zoe",   "Zola",  "Zuri",
    "Ada",   "Bodhi", "Cyra",  "Dax",   "Elio",   "Fern",  "Gwen",   "Hale",  "Indra", "Joss",
};

// What bind needs to finish a global row, possibly long after the reply was handled. It is copied
// into the download callback, and its RefPtrs keep the avatar and row nodes alive until then. The
// ticket tells bind whether the panel is still registered, and must be checked before the panel's
// own members are used.
struct FriendScoreNode::GlobalRowBinding {
    engine::RefPtr<engine::ui::ImageView> avatar;
    std::string playerId;
    int avatarIndex = 0;
    engine::RefPtr<engine::Node> rowNode;
    std::string displayName;
    int rank = 0;
    int score = 0;
    bool ownRow = false;
    FriendScoreNode* panel = nullptr;
    SdkboxAgent::Ticket ticket;
};

FriendScoreNode* FriendScoreNode::create() {
    return engine::createAutoreleased<FriendScoreNode>();
}

bool FriendScoreNode::have() {
    return runningSceneChild(kName) != nullptr;
}

void FriendScoreNode::addToCurrentScene() {
    if (engine::Scene* scene = runningScene()) scene->addChild(this, kSceneZOrder, kName);
}

FriendScoreNode::~FriendScoreNode() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool FriendScoreNode::init() {
    if (!Layer::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    _canChallenge = false;
    engine::Node* layout = Factory::share()->getNodeCSB(kLayout);
    if (!layout) return false;
    layout->setPosition(VisibleRect::right());
    addChild(layout, 0, "csb");
    _timeline = timelineOf(layout);
    _container = layout->getChildByName("fbLogin");
    _globalList =
        _container ? _container->getChildByName<engine::ui::ListView*>("listView") : nullptr;
    if (!_timeline || !_globalList) return false;
    // Cloned while the list is still empty, so the friend list takes over the layout's settings
    // without any rows.
    _friendList = dynamic_cast<engine::ui::ListView*>(_globalList->clone());
    if (!_friendList) return false;
    _container->addChild(_friendList);
    auto bindTab = [this](const char* name, const std::string& tab) {
        if (auto* button = _container->getChildByName<engine::ui::Button*>(name))
            button->addTouchEventListener([this, tab](engine::Ref* sender, TouchEventType event) {
                btnLoadFriendCallBack(sender, event, tab);
            });
    };
    bindTab("btn_global", "global");
    bindTab("btn_friends", "facebook");
    return true;
}

// Clearing both flags makes each tab ask the server again for the new level. The level is set
// first because the requests read it.
void FriendScoreNode::load(int level) {
    _level = level;
    _loadGlobal = false;
    _loadFB = false;
    if (FacebookAgent::getInstance()->isLoggedIn())
        loadFriendScore_facebook();
    else
        loadFriendScore_device();
}

void FriendScoreNode::btnLoadFriendCallBack(engine::Ref*, TouchEventType event,
                                            const std::string& tab) {
    if (event != TouchEventType::ENDED) return;
    if (tab == "facebook")
        loadFriendScore_facebook();
    else if (tab == "global")
        loadFriendScore_device();
}

void FriendScoreNode::loadFriendScore_facebook() {
    _globalList->setVisible(false);
    _friendList->setVisible(true);
    FacebookAgent* agent = FacebookAgent::getInstance();
    if (!agent->isLoggedIn()) {
        // Returns before _loadFB is set, so the tab still sends its request when it is opened
        // again after a sign-in.
        showNode(_container, "fb_info", true);
        return;
    }
    showNode(_container, "fb_info", false);
    if (_loadFB) return;
    // Set when the request goes out, not when the reply comes, so switching tabs in between does
    // not send a second request and add the rows twice.
    _loadFB = true;
    std::vector<std::string> ids = agent->getOnlyFriendIDs({});
    // The score server reads at most MAX_ASKED_IDS ids in one request: the first friends, and
    // the player last.
    if (ids.size() >= MAX_ASKED_IDS) ids.resize(MAX_ASKED_IDS - 1);
    // A friend list exactly at the limit is shortened too, which is why the test above uses >=:
    // this id then fills the last place instead of exceeding the limit.
    ids.push_back(agent->getUserID());
    // One row per player asked about at most.
    size_t most = ids.size();
    // The count travels with the callback because the id list is gone by then: 3 friends and the
    // player allow at most 4 rows.
    ProtocolUser::getInstance()->getDataGame(
        this, ids, ProtocolUser::Pairs{{"level", std::to_string(_level)}},
        [this, most](bool succeeded, const ProtocolUser::Rows& rows) {
            if (succeeded) fillFriendRows(rows, most);
        });
}

void FriendScoreNode::loadFriendScore_device() {
    _globalList->setVisible(true);
    _friendList->setVisible(false);
    showNode(_container, "fb_info", false);
    if (_loadGlobal) return;
    _loadGlobal = true;
    ProtocolUser::getInstance()->getDataGame(
        this, std::string("all"),
        ProtocolUser::Pairs{{"level", std::to_string(_level)}, {"number", kGlobalRows}},
        [this](bool succeeded, const ProtocolUser::Rows& rows) {
            if (succeeded) fillGlobalRows(rows);
        });
}

// A clone of the row template in the list at `rank` (0-based), with its rank, score and cup.
engine::ui::Widget* FriendScoreNode::addRow(engine::ui::ListView* list, int rank, const Row& row) {
    auto* rowTemplate = _container->getChildByName<engine::ui::Widget*>("avatar");
    engine::ui::Widget* item = rowTemplate ? rowTemplate->clone() : nullptr;
    if (!item) return nullptr;
    item->setVisible(true);
    // Rows must be added in rank order without gaps, since the rank is also the position in the
    // list.
    list->insertCustomItem(item, rank);
    char number[16];
    std::snprintf(number, sizeof number, "%d", rank + 1);
    setNodeString(item->getChildByName("number"), number);
    setNodeString(item->getChildByName("score"), column(row, "score"));
    if (auto* cup = item->getChildByName<engine::ui::ImageView*>("Image_1")) {
        // Ranks 0 to 2 show cup_1.png to cup_3.png; from rank 3, the fourth place, the image is
        // hidden.
        cup->setVisible(rank < kCups);
        if (rank < kCups)
            cup->loadTexture("cup_" + std::to_string(rank + 1) + ".png",
                             engine::ui::TextureResType::PLIST);
    }
    return item;
}

void FriendScoreNode::fillFriendRows(const std::vector<Row>& rows, size_t most) {
    FacebookAgent* agent = FacebookAgent::getInstance();
    std::string ownId = agent->getUserID();
    checkSentScoreToServer(ownId, rows);
    int rank = 0;
    for (const Row& row : rows) {
        if (static_cast<size_t>(rank) >= most) return;
        FacebookAgent::FBGraphUser user = agent->getFriendWithUserId(column(row, "fbid"));
        // Rows whose id the agent does not know are skipped without using up a rank: a known, an
        // unknown and a known player are numbered 1 and 2. This applies to the player's own row as
        // well.
        if (user.uid.empty()) continue;
        engine::ui::Widget* item = addRow(_friendList, rank++, row);
        if (!item) return;
        setNodeString(item->getChildByName("name"), cleanDisplayName(user.name));
        showNode(item, "Panel_1", column(row, "fbid") == ownId);
        showNode(item, "btn_challenge", false);
        showFriendAvatar(item, user.uid, user.pictureURL);
    }
}

void FriendScoreNode::showFriendAvatar(engine::ui::Widget* rowNode, const std::string& userId,
                                       const std::string& pictureUrl) {
    // The callback below holds this reference, so the image outlives its row if the list goes away
    // before the download ends.
    engine::RefPtr<engine::ui::ImageView> avatar(
        rowNode->getChildByName<engine::ui::ImageView*>("fbAvatar"));
    if (!avatar) return;
    FacebookAgent* agent = FacebookAgent::getInstance();
    // The cache gives only a picture of its own folder that decodes.
    std::string path = agent->getPicturePath(userId);
    if (!path.empty()) {
        avatar->setName(userId);
        avatar->loadTexture(path);
        return;
    }
    agent->savePictureFromUrl(this, userId, pictureUrl,
                              [avatar, userId](bool saved, const std::string& savedPath) {
                                  // A failed download leaves the template's picture in place.
                                  if (!saved || !usablePicture(userId, savedPath)) return;
                                  avatar->setName(userId);
                                  avatar->loadTexture(savedPath);
                              });
}

void FriendScoreNode::fillGlobalRows(const std::vector<Row>& rows) {
    showAlertUseChallenge();
    FacebookAgent* agent = FacebookAgent::getInstance();
    // Signed-out players are listed under their device id, so the "fbid" column is compared with
    // that id when there is no sign-in.
    std::string ownId = agent->isLoggedIn() ? agent->getUserID() : KrUtils::getDeviceId();
    checkSentScoreToServer(ownId, rows);
    int rank = 0;
    for (const Row& row : rows) {
        if (static_cast<size_t>(rank) >= kMostGlobalRows) return;
        engine::ui::Widget* item = addRow(_globalList, rank, row);
        if (!item) return;
        // Counted up before the binding is filled: addRow takes a rank from 0, while binding.rank
        // is the place shown to the player, from 1.
        ++rank;
        GlobalRowBinding binding;
        binding.avatar = item->getChildByName<engine::ui::ImageView*>("fbAvatar");
        binding.playerId = column(row, "fbid");
        int id = strTo<int>(column(row, "id"));
        // Id 457 gives 57, hence the name game_name[57], "Frida", and the picture av57.png. A
        // negative id keeps its sign in the remainder: -3 stays -3, cannot index the table, and
        // leads to "User_-3" below.
        binding.avatarIndex = id % kNameCount;
        binding.rowNode = item;
        binding.rank = rank;
        binding.score = strTo<int>(column(row, "score"));
        binding.ownRow = binding.playerId == ownId;
        binding.panel = this;
        binding.ticket = SdkboxAgent::getInstance()->ticketFor(this);
        if (binding.ownRow) {
            setNodeString(item->getChildByName("name"), "Me");
            showNode(item, "Panel_1", true);
            showNode(item, "btn_challenge", false);
        } else {
            showNode(item, "Panel_1", false);
            // Names come from other players: shown, and handed to a challenge, cleaned.
            std::string name = cleanDisplayName(column(row, "name"));
            if (!name.empty())
                binding.displayName = name;
            else if (binding.avatarIndex >= 0)
                binding.displayName = game_name[binding.avatarIndex];
            else
                binding.displayName = cleanDisplayName("User_" + column(row, "id"));
            setNodeString(item->getChildByName("name"), binding.displayName);
        }
        // Comes last because the binding is copied from here on; a field set later would not reach
        // the download callback.
        settleGlobalAvatar(binding, row);
    }
}

// A cached picture is bound at once. Otherwise the row is first bound with a placeholder, so that
// it is complete while the download runs, and bound a second time when the download ends, whether
// or not it worked. Rows with an empty name column or an unusable id keep the placeholder.
void FriendScoreNode::settleGlobalAvatar(const GlobalRowBinding& binding, const Row& row) {
    FacebookAgent* agent = FacebookAgent::getInstance();
    std::string path = agent->getPicturePath(binding.playerId);
    if (!path.empty()) {
        bind(binding, true, path);
        return;
    }
    bind(binding, false, "");
    if (column(row, "name").empty() || !FacebookAgent::isSafeId(binding.playerId)) return;
    agent->savePictureFromUrl(
        this, binding.playerId, SocialSettings::pictureUrlFor(binding.playerId),
        [this, binding](bool saved, const std::string& savedPath) {
            bind(binding, saved && usablePicture(binding.playerId, savedPath), savedPath);
        });
}

// Sets a row's avatar and challenge button, and may run twice for one row. The first run can
// rename the avatar node from "fbAvatar" to the player's id, so the second one relies on the
// reference in the binding rather than a lookup by name.
void FriendScoreNode::bind(const GlobalRowBinding& binding, bool succeeded,
                           const std::string& path) {
    // Drops a picture that arrives after `out` has ended the registration. It stands before every
    // use of the panel's members.
    if (!SdkboxAgent::getInstance()->haveClassName(binding.ticket)) return;
    std::string avatarSource = path;
    bool shown = false;
    if (succeeded && binding.avatar) {
        binding.avatar->setName(binding.playerId);
        binding.avatar->loadTexture(path);
        shown = true;
    }
    // The player's own row gets no placeholder and keeps the template's picture until a real one
    // loads.
    if (!shown && !binding.ownRow) {
        // Placeholder pictures are picked by a remainder that is never negative.
        int index = (binding.avatarIndex % kNameCount + kNameCount) % kNameCount;
        // Index -3 becomes 197, so "av197.png". The popup receives this name or a file path in the
        // same argument.
        avatarSource = "av" + std::to_string(index) + ".png";
        if (binding.avatar) {
            binding.avatar->setName(binding.playerId);
            binding.avatar->loadTexture(avatarSource, engine::ui::TextureResType::PLIST);
        }
    }
    auto* challenge = binding.rowNode->getChildByName<engine::ui::Button*>("btn_challenge");
    if (!challenge) return;
    // Rivals below the challenge ranks get no button: their popup could take no bet.
    challenge->setVisible(!binding.ownRow && _canChallenge &&
                          LayerChallenge::allowsRank(binding.rank));
    // The listener captures copies, so a tap opens the popup with the figures of this row even if
    // `load` has since changed the panel's level.
    int rank = binding.rank;
    int score = binding.score;
    std::string name = binding.displayName;
    int level = _level;
    challenge->addTouchEventListener(
        [rank, score, name, avatarSource, level](engine::Ref*, TouchEventType event) {
            if (event != TouchEventType::ENDED) return;
            Sound::share()->PlaySoundEffect("click");
            engine::Scene* scene = runningScene();
            // The popup is found by the name it gets below, so a second tap while it is open does
            // not stack another one.
            if (!scene || scene->getChildByName(kChallengeName)) return;
            LayerChallenge* popup = LayerChallenge::create();
            if (!popup) return;
            popup->setUpInfo(avatarSource, name, rank, level, score);
            scene->addChild(popup, kChallengeZOrder, kChallengeName);
        });
}

// Queues the level for upload when the reply suggests that the server lacks the player's best
// score. The sign is a listed score below the local best while the player has no row: with a best
// of 900 and rows of 1200 and 800, the player should have stood above the 800. If every listed
// score is at least the best, or the list is empty, the absence proves nothing and nothing is
// queued.
void FriendScoreNode::checkSentScoreToServer(const std::string& ownId,
                                             const std::vector<Row>& rows) {
    UserData* data = UserData::share();
    // A level that is already queued needs no second look.
    if (data->haveSetLevelSentToServerFail(_level)) return;
    int best = data->getScore(_level);
    bool mark = false;
    for (const Row& row : rows) {
        if (column(row, "fbid") == ownId) {
            // Finding the player's row overrides a mark set by a lower row before it; the search
            // goes on after a mark for this reason.
            mark = false;
            break;
        }
        if (strTo<int>(column(row, "score")) < best) mark = true;
    }
    if (mark) data->setLevelSentToServerFail(_level);
}

void FriendScoreNode::out() {
    // Ends the registration before the animation starts, so pictures that arrive while the panel
    // slides out, or later, are ignored. The node itself stays in the scene.
    SdkboxAgent::getInstance()->eraseClassName(this);
    _timeline->play("out", false);
}

void FriendScoreNode::in() {
    _timeline->play("in", false);
}

void FriendScoreNode::showAlertUseChallenge() {}
