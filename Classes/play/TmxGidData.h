#pragma once
#include <map>
#include <string>

// The tile table every level shares: what a tile gid is (which skeleton, which item, enemy or
// brick, with which attributes). Filled once at start-up from "tmx_data.xml".
class TmxGidData {
public:
    using Attributes = std::map<std::string, std::string>;

    static TmxGidData* share();

    // Empties the table, then reads the file (through the search paths) when it exists. A
    // missing, unreadable or malformed file leaves the table empty.
    void load(const std::string& file);
    // A copy of the gid's attributes; a gid without an entry gets an empty one and gives it.
    Attributes getDataWithGid(int gid);

    // Reads the stored form from text; false when it does not parse (the table is then empty).
    bool loadFromText(const std::string& text);

private:
    TmxGidData() = default;

    std::map<std::string, Attributes> _data;  // keyed by the gid in decimal
};
