#pragma once

// Texts several parts of the game share as keys and values.
struct SharedKeys {
    // Record and upload fields
    static constexpr const char* score = "score";
    static constexpr const char* level = "level";
    static constexpr const char* coin = "coin";

    // Tile and actor attributes
    static constexpr const char* gid = "gid";
    static constexpr const char* name = "name";
    static constexpr const char* state = "state";
    static constexpr const char* ability = "ability";
    static constexpr const char* speed = "speed";
    static constexpr const char* soundDeadJump = "sound_dead_jump";
    static constexpr const char* soundDeadSlice = "sound_dead_slice";
    static constexpr const char* dead = "dead";
    static constexpr const char* deadType = "dead_type";
    static constexpr const char* changeStaticBody = "change_static_body";
    static constexpr const char* collisionBottom = "collision_bottom";

    // Brick states
    static constexpr const char* normal = "normal";
    static constexpr const char* block = "block";

    // Item abilities
    static constexpr const char* jumpTheAir = "jump_the_air";
    static constexpr const char* sword = "sword";
    static constexpr const char* cloud = "cloud";

    // One-way terrain: its kind, the edge node's name and the item attribute of the same text
    static constexpr const char* ow = "ow";
    static constexpr const char* nodeEdgeOW = "nodeEdgeOW";

    // Star states
    static constexpr const char* enable = "enable";
    static constexpr const char* disable = "disable";

    // Score-server request parts
    static constexpr const char* member = "member/?";
    static constexpr const char* complete = "complete/?";
    static constexpr const char* apiKey = "api_key=";
    static constexpr const char* type = "type=";
    static constexpr const char* update = "update";
    static constexpr const char* append = "append";
    static constexpr const char* get = "get";
    static constexpr const char* id = "id";
    static constexpr const char* fbid = "fbid";
    static constexpr const char* number = "number";
    static constexpr const char* all = "all";
};
