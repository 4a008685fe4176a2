/*
 * A particle owns a life routine, run first in each Update, and a list of further routines run
 * after its per-step channels and force are reset. UpdateCtrlParticleList steps every particle and
 * removes each whose Update returns false.
 */
#include "particles/classic/ctrl_particle.h"

#include <utility>

#include "particles/classic/life_routines.h"

CtrlParticle::CtrlParticle(const D3DXVECTOR3& at) : position(at) { D3DXMatrixIdentity(&matrix); }

void CtrlParticle::AddRoutine(RoutineHolder routine, bool apply)
{
    routines.push_back(routine);
    if (apply && routine) routine->Step(0.0f, *this);
}

void CtrlParticle::SetLifeRoutine(RoutineHolder routine)
{
    life_ = std::move(routine);
    lifeStep_ = life_.Get();
    // lifeAge_ is set only when the life routine is an IPR_ConstantAge; otherwise LifeLength
    // counts the lifetime as 1.
    lifeAge_ = dynamic_cast<const IPR_ConstantAge*>(life_.Get());
}

float CtrlParticle::LifeLength() const { return lifeAge_ ? lifeAge_->Lifetime() : 1.0f; }

bool CtrlParticle::Update(float dt)
{
    // A life routine that ends the particle stops the update before any reset or other routine
    // runs.
    if (lifeStep_ && !lifeStep_->Step(dt, *this)) return false;
    // All seven channels return to 1 and the force to zero, so each step's routines start from
    // neutral values.
    for (int k = 0; k < 7; ++k) Channel(k) = 1.0f;
    force = D3DXVECTOR3(0, 0, 0);
    bool keep = true;
    for (const RoutineHolder& r : routines) {
        if (r && !r->Step(dt, *this)) {
            keep = false;
            // The first routine that ends the particle skips the rest, but direction and normal
            // are still refreshed.
            break;
        }
    }
    const float length = D3DXVec3Length(&velocity);
    // A still particle points along +y; the normal is the direction turned a quarter turn
    // anticlockwise in the xy plane.
    direction = length > 0.0f ? velocity / length : D3DXVECTOR3(0, 1, 0);
    normal = D3DXVECTOR3(-direction.y, direction.x, 0);
    return keep;
}

void UpdateCtrlParticleList(CtrlParticleList& particles, float dt)
{
    for (auto it = particles.begin(); it != particles.end();) {
        // erase returns the next element, so the loop neither skips nor repeats a particle.
        if ((*it)->Update(dt))
            ++it;
        else
            it = particles.erase(it);
    }
}
