// ZyUtils::playParticle lives beside the touch model: it centres a particle on an interactive
// node's content rectangle, and the utilities never include the nodes built on them.

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "framework/nodes/ZyBase.h"
#include "framework/utils/ZyUtils.h"

namespace {
constexpr const char* kTag = "ZyUtils";
} // namespace

// A missing parent is turned down before anything is created, and a file that fails to load yields
// null as well, so callers have to check the result. The particle is fully set up before it joins
// the parent.
eng::ParticleSystem* ZyUtils::playParticle(const std::string& file, eng::Node* parent, int zOrder,
                                           bool autoRemove, bool atCentre, const eng::Vec2& position,
                                           float scale, float rotation) {
    if (!parent) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "playParticle", ("no parent for " + file).c_str());
        return nullptr;
    }
    eng::ParticleSystem* particle = eng::ParticleSystem::create(file);
    if (!particle) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "playParticle", ("cannot load " + file).c_str());
        return nullptr;
    }
    particle->setAutoRemoveOnFinish(autoRemove);
    if (atCentre) {
        if (ZyBase* base = ZyBase::convertToZyBase(parent)) {
            particle->setPosition(base->getContentRectInNode().getCenter());
        } else {
            // For other nodes the content is taken to start at (0, 0), so a size of 200 x 100 puts
            // the particle at (100, 50). With atCentre the position argument is ignored.
            const eng::Size& size = parent->getContentSize();
            particle->setPosition(size.width * 0.5f, size.height * 0.5f);
        }
    } else {
        particle->setPosition(position);
    }
    particle->setScale(scale);
    particle->setRotation(rotation);
    parent->addChild(particle, zOrder, file);
    return particle;
}
