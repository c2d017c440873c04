#pragma once

namespace engine {

// What a shape is made of. Density is mass per square point; a body whose shapes all have
// density 0 still gets a finite mass (see PhysicsBody::DEFAULT_MASS).
struct PhysicsMaterial {
    float density = 1.0f;
    float restitution = 0.0f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

}  // namespace engine
