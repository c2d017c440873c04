#pragma once
#include <vector>

namespace engine {
class Ref;

// Holds autoreleased objects until the end of the frame, when `clear` releases each once.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

}  // namespace engine
