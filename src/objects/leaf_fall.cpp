/*
 * Moves scattered mesh copies over the canvas. DS_SreamAnim gives each copy a random place, wobble
 * and speed factor, and each step moves it by the shared LeafFallParams and the time in
 * LeafFallClock, wrapping it at the edges. DS_LeafFallAnim adds three spins and two swings and
 * writes the full placement into the node. SetDirection turns the stored angle into the direction
 * and lateral vectors every copy reads. The random draws are made in a fixed order: the drift's
 * draws first, then the spins, then the swings.
 */
#include "objects/leaf_fall.h"

#include <algorithm>
#include <cmath>

#include "objects/mesh_matrices.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_canvas.h"

using namespace meshmath;

namespace {

// A crt::rand value of 0 gives 0, and 32767 gives 1.
float Random() { return static_cast<float>(crt::rand()) / 32767.0f; }

// A spin of random sense between 7 and 10 degrees a step unit: the sign draw comes first.
DS_LeafFallAnim::Turn SpinTurn()
{
    const float sign = (crt::rand() & 1) ? -1.0f : 1.0f;
    // For example, a draw of 0.5 gives 8.5, or -8.5 when the sign draw was odd.
    const float rate = sign * (Random() * 3.0f + 7.0f);
    return {rate, rate};
}

// A swing that is off half the time, else between 3 and 7 of either sense; all three draws
// are taken whatever the first gives.
DS_LeafFallAnim::Turn SwingTurn()
{
    const bool on = (crt::rand() & 1) != 0;
    const float sense = (crt::rand() & 1) ? -1.0f : 1.0f;
    // When on is false, the rate is 0 whatever the last draw gives.
    const float rate = (on ? sense : 0.0f) * (Random() * 4.0f + 3.0f);
    return {rate, rate};
}

D3DXVECTOR4 Turned(float degrees)
{
    const D3DXMATRIX turn = RotZ(static_cast<float>(degrees));
    const D3DXVECTOR4 x(1.0f, 0.0f, 0.0f, 0.0f);
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &x, &turn);
    // The y is flipped because canvas y grows downward: 90 degrees turns (1, 0) to (0, 1), which
    // becomes (0, -1), pointing up the screen.
    out.y = -out.y;
    return out;
}

}  // namespace

void LeafFallParams::SetDirection(std::uint32_t degrees)
{
    angle = degrees;
    direction = Turned(static_cast<float>(degrees));
    lateral = Turned(static_cast<float>(degrees) + 90.0f);
}

DS_SreamAnim::DS_SreamAnim(const LeafFallParams* p) : params(p)
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float x = Random() * static_cast<float>(canvas.width);
    const float y = Random() * static_cast<float>(canvas.height);
    position = Translation(x, y, 0.0f);
    // wobble lies in -1..1 and speedFactor in 0.07..0.13.
    wobble = 2.0f * Random() - 1.0f;
    speedFactor = Random() * 0.06f + 0.07f;
}

void DS_SreamAnim::Apply(TransformNode& node)
{
    (void)node;
    Drift();
}

void DS_SreamAnim::Drift()
{
    const float now = LeafFallClock;
    // The step is capped at 0.2 and taken as an absolute value, so a long pause or time running
    // back never moves a copy far. A first call at time 5 steps only 0.2.
    step = std::min(std::fabs(now - lastTime), 0.2f);
    lastTime = now;
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float w = static_cast<float>(canvas.width);
    const float h = static_cast<float>(canvas.height);
    // Half the size is the margin a copy must pass beyond an edge before it wraps.
    const float hs = static_cast<float>(params->size.value) * 0.5f;
    const float l = static_cast<float>(params->swing.value) * 0.02f * wobble;
    // Pixels this step: speed 50, factor 0.1 and step 0.02 give 50 x 0.1 x 0.02 x 50 = 5.
    const float m = static_cast<float>(params->speed.value) * speedFactor * step * 50.0f;
    const float vx = (params->direction.x + params->lateral.x * l) * m;
    const float vy = (params->direction.y + params->lateral.y * l) * m;
    float& x = position._41;
    float& y = position._42;
    // A frame that wraps does not also move.
    if (vy > 0.0f && y > h + hs) {
        x = Random() * w;
        y = -hs;
    } else if (vy < 0.0f && y < -hs) {
        x = Random() * w;
        y = h + hs;
    } else if (vx > 0.0f && x > w + hs) {
        x = -hs;
        y = Random() * h;
    } else if (vx < 0.0f && x < -hs) {
        x = w + hs;
        y = Random() * h;
    } else {
        x += vx;
        y += vy;
    }
    // Frequency 0 puts the bound at infinity: the wobble never changes.
    const float frequency = static_cast<float>(params->frequency.value);
    // With speed 50 and frequency 10, the test is 5 x elapsed > 10, so the wobble may change after
    // 2 seconds.
    if (frequency > 0.0f &&
        static_cast<float>(params->speed.value) * (now - lastWobbleTime) * 0.1f > 100.0f / frequency) {
        lastWobbleTime = now;
        // Half the time the old wobble stays.
        if (crt::rand() & 1) wobble = 2.0f * Random() - 1.0f;
    }
}

DS_LeafFallAnim::DS_LeafFallAnim(const LeafFallParams* p) : DS_SreamAnim(p)
{
    spinX = SpinTurn();
    spinY = SpinTurn();
    spinZ = SpinTurn();
    swing1 = SwingTurn();
    swing2 = SwingTurn();
}

void DS_LeafFallAnim::Apply(TransformNode& node)
{
    Drift();
    // A mesh without a size cannot be scaled to one: the copy shrinks to nothing.
    const float s = node.boundRadius > 0.0f ? static_cast<float>(params->size.value) * 0.5f / node.boundRadius : 0.0f;
    // With spin 100 and step 0.02 the factor is 0.8, so a rate of 8.5 adds 6.8 degrees this step.
    const float spin = step * static_cast<float>(params->spin.value) * 0.4f;
    const float sway = step * static_cast<float>(params->swing.value) * 0.4f;
    for (Turn* t : {&spinX, &spinY, &spinZ}) t->angle += t->rate * spin;
    for (Turn* t : {&swing1, &swing2}) t->angle += t->rate * sway;
    // Scale and spin act about the copy's own centre. The copy is then pushed 50 out along z, so
    // the two swings move it on an arc like a pendulum, before position places it on the canvas.
    const D3DXMATRIX c = Scaling(s) * RotX(spinX.angle) * RotZ(spinZ.angle) * RotY(spinY.angle) *
                         Translation(0.0f, 0.0f, 50.0f) * RotY(swing1.angle) * RotX(swing2.angle) * position;
    node.world = node.local * c;
}
