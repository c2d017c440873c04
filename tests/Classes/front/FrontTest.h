#pragma once
#include <fstream>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "front/LevelMapLayer.h"
#include "services/Sound.h"
#include "support/GameTest.h"

// The level map and its popups on the bundled content, driven by touches at the places of their
// buttons. Map files of a test go to the writable directory, which is searched first.
class FrontTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({writableDir(), resourcesDir()});
        Sound::share()->PreloadSound("sound.json");
    }

    // The four calls of every entry into the level map, then the scene swap.
    LevelMapLayer* openMap(int map) {
        LevelMapLayer* layer = LevelMapLayer::create();
        layer->replaceScene();
        layer->loadDataXml(map);
        layer->setup();
        frames(1);
        return layer;
    }

    // The process is killed: what the settings store did not write yet is gone, the singletons
    // are made anew; the writable directory and the clock stay.
    void killed() {
        engine::UserDefault::dropInstanceForTest();
        resetGameSingletons();
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::string path = writableDir() + "/" + name;
        std::string dir = path.substr(0, path.rfind('/'));
        engine::FileUtils::getInstance()->createDirectory(dir);
        std::ofstream(path, std::ios::binary) << text;
    }

    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    static engine::Node* sceneChild(const std::string& name) {
        return scene() ? scene()->getChildByName(name) : nullptr;
    }

    // The middle of a node's content, in world space.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void touch(const engine::Vec2& at) {
        engine::Director::getInstance()->queueTouchBegan(1, at);
        frames(1);
        engine::Director::getInstance()->queueTouchEnded(1, at);
        frames(1);
    }
    void tap(const engine::Node* node) { touch(centreOf(node)); }
    // A tap on `node` during which only `writesFirst` more writes reach the disk: the later ones
    // stop part-way, as if the game died there.
    void tapWhileWritesFail(const engine::Node* node, int writesFirst = 0) {
        auto* files = engine::FileUtils::getInstance();
        files->simulateCrashDuringWrite(0, writesFirst);
        tap(node);
        files->simulateCrashDuringWrite(-1);
    }
    // A finger that goes down, moves in even steps (one a frame) and lifts at once.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps) {
        auto* d = engine::Director::getInstance();
        d->queueTouchBegan(1, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            d->queueTouchMoved(1, from + (to - from) * (float(i) / steps));
            frames(1);
        }
        d->queueTouchEnded(1, to);
        frames(1);
    }

    static std::string textOf(engine::Node* root, const std::string& name) {
        auto* text = root ? dynamic_cast<engine::ui::Text*>(root->findChildByName(name)) : nullptr;
        return text ? text->getString() : "<none>";
    }
};
