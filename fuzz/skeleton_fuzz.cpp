// The skeleton reader on a skeleton's JSON file, and the pose of each of its animations at a
// few times, alone and mixed into the next.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    engine::SkeletonData* skeleton = engine::SkeletonData::createFromJson(
        std::string(reinterpret_cast<const char*>(data), size), "input");
    if (skeleton) {
        engine::RefPtr<engine::SkeletonAnimation> node(
            engine::SkeletonAnimation::createWithData(skeleton));
        node->setDefaultMix(0.2f);
        engine::SkeletonPose pose;
        std::vector<engine::AffineTransform> world;
        for (const std::string& name : skeleton->getAnimationNames()) {
            node->setAnimation(0, name, true);
            for (float dt : {0.0f, 0.1f, 0.35f, 1.0f}) {
                node->update(dt);
                node->computePose(pose);
                pose.worldTransforms(*skeleton, true, false, world);
            }
        }
    }
    fuzz::endInput();
    return 0;
}
