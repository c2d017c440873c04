#include "services/Factory.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
Factory* Factory::share() { static Factory* f = new Factory(); return f; }
engine::Node* Factory::getNodeCSB(const std::string& p) {
  engine::Node* n = engine::LayoutReader::createNode(p); if (!n) return nullptr;
  engine::Timeline* t = engine::LayoutReader::createTimeline(p);
  if (t) { engine::Timeline* c = t->clone(); n->runAction(c); n->setUserObject(c); }
  return n; }
