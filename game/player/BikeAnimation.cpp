/*
 * Each frame a short ray ahead of the motorbike decides between riding on, braking and throwing
 * the rider. A throw detaches the rider, turns on its ragdoll and starts timer; once that is back
 * at 0 the rider is seated in the pose saved by Wake, and the motorbike is reset if it had
 * crashed. An enabled animator then gets speed, steer and grounded, and its IK callback pins the
 * hands and feet by the same speed.
 */
#include "game/player/BikeAnimation.h"

#include <algorithm>

#include "game/player/BikeControl.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

namespace {

// Stops at the target instead of passing it: 0.01 moved towards 0 by 0.02 gives exactly 0. The
// tests of timer and groundedTime against 0 depend on this.
float MoveTowards(float v, float target, float step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}

// The AI motorbikes a rider brakes for instead of crashing into.
bool IsAIMotorbike(const std::string& name) {
    return name == "AI_Motorbike" || name == "AI_Motorbike (1)" || name == "AI_Motorbike (3)";
}

// Collects the components of type T on t and on its whole subtree, parents before children,
// appending to out.
template <class T>
void Below(Transform& t, std::vector<T*>& out) {
    for (T* c : t.gameObject().GetComponents<T>()) out.push_back(c);
    for (Transform* child : t.children()) Below(*child, out);
}

}  // namespace

void BikeAnimation::Fields(FieldVisitor& f) {
    f.state("animator", animator);
    f("ikActive", ikActive);
    f("RestTime", RestTime);
    f("IKPoints.rightHand", IKPoints.rightHand);
    f("IKPoints.leftHand", IKPoints.leftHand);
    f("IKPoints.rightFoot", IKPoints.rightFoot);
    f("IKPoints.leftFoot", IKPoints.leftFoot);
    f("myBike", myBike);
    f("player", player);
    f("eventPoint", eventPoint);
    f("crashSound", crashSound);
    f.state("bikeRigidbody", bikeRigidbody);
    f.state("BikeScript", BikeScript);
    f.state("myPosition", myPosition);
    // The visitor gets a local copy in Euler angles; nothing is written back to myRotation.
    Vec3 euler = QuatToEuler(myRotation);
    f.state("myRotation", euler);
    f.state("timer", timer);
    f.state("steer", steer);
    f.state("speed", speed);
    f.state("groundedTime", groundedTime);
    f.state("grounded", grounded);
}

void BikeAnimation::Wake() {
    BikeScript = myBike ? myBike->gameObject().GetComponent<BikeControl>() : nullptr;
    animator = player ? player->gameObject().GetComponent<Animator>() : nullptr;
    // The rider's local pose at this moment becomes the seat it returns to after each throw.
    if (player) {
        myPosition = player->localPosition();
        myRotation = player->localRotation();
    }
    // A thrown rider would start inside its own motorbike's box: riders and motorbikes pass
    // through each other, the ground and the obstacles still stop them.
    if (auto* world = engine().Get<PhysicsWorld>(); world && player && myBike)
        world->SetLayerCollision(player->gameObject().layer(), myBike->gameObject().layer(), false);
    // The ragdoll is on only until OnFrame first reaches its seating block, which turns it off
    // because timer starts at 0.
    DisableRagdoll(true);
    bikeRigidbody = myBike ? myBike->gameObject().GetComponent<RigidBody>() : nullptr;
    if (animator) {
        // The pass is registered under this, which OnDestroy uses to remove it. The lifetime
        // handle tells OnDestroy whether the animator still exists.
        animator->AddIKPass(this, [this](Animator& a) { IKPass(a); });
        animatorAlive_ = animator->Lifetime();
    }
}

void BikeAnimation::OnStart() {
    // A second Wake could save a thrown pose as the seat and would add the IK pass again.
    if (woken_) return;
    woken_ = true;
    Wake();
}

void BikeAnimation::OnDestroy() {
    // When a scene goes, the rider (and its animator) may already be gone.
    if (animator && !animatorAlive_.expired()) animator->RemoveIKPass(this);
}

// Despite the name, true switches the ragdoll on. A body is edited when isKinematic equals active,
// because the wanted value is the opposite; colliders simply follow active.
void BikeAnimation::DisableRagdoll(bool active) {
    if (!player) return;
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    Below(*player, bodies);
    Below(*player, colliders);
    // Edited only on a change, so a seated rider costs the physics nothing each frame.
    for (RigidBody* b : bodies)
        if (b->settings().isKinematic == active) b->EditSettings().isKinematic = !active;
    for (Collider* c : colliders)
        if (c->enabled() != active) c->SetEnabled(active);
}

void BikeAnimation::OnFrame() {
    if (!BikeScript || !eventPoint || !player) return;
    const float dt = time().deltaTime();
    if (timer != 0) timer = MoveTowards(timer, 0, dt);

    bool crashedNow = false;
    // In the air the ray dips about 14 degrees below forward (0.25 down for each 1 ahead), so it
    // can meet the ground in front of the motorbike.
    const Vec3 dir = BikeScript->grounded
                         ? eventPoint->forward()
                         : glm::normalize(eventPoint->TransformDirection(Vec3(0, -0.25f, 1)));
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    // Trigger volumes are seen too, so a brake zone in front hides what lies beyond it; no
    // volume is a thing to crash into.
    const auto hit =
        world ? world->Raycast(eventPoint->position(), dir, 1, kAllLayers, TriggerQuery::Collide)
              : std::nullopt;
    if (hit) {
        GameObject& other = *hit->gameObject;
        const bool volume = hit->collider && hit->collider->settings().isTrigger;
        // The order of the cases matters. At a reading of 50 or less the brake is released
        // whatever was hit, so a slow contact does not throw the rider. Above that, a brake zone
        // or other trigger volume leaves the brake as it was.
        if (BikeScript->speed <= 50) {
            BikeScript->BikeBrake(false);
        } else if (other.tag() == "BrakeZone" || volume) {
        } else if (IsAIMotorbike(other.name())) {
            log().Info("Bike");
            BikeScript->BikeBrake(true);
        } else {
            // A rider already thrown has no parent, so the sound is not repeated if the ray still
            // hits in later frames. Each such frame does set timer back to RestTime.
            if (player->parent()) {
                if (crashSound) crashSound->Play();
                player->SetParent(nullptr);
            }
            DisableRagdoll(true);
            // An enabled animator would go on posing the limbs that the physics now moves.
            if (animator) animator->SetEnabled(false);
            BikeScript->crash = true;
            timer = RestTime;
            // Needed when RestTime is 0: timer alone would let the block below seat the rider
            // again in the same frame.
            crashedNow = true;
        }
    } else {
        BikeScript->BikeBrake(false);
    }

    // Runs in every seated frame, holding the rider to the saved pose; the crash part inside runs
    // once after a throw.
    if (!crashedNow && timer == 0) {
        if (animator) animator->SetEnabled(true);
        DisableRagdoll(false);
        // The parent is set before the pose because the pose is local to it.
        if (player->parent() != BikeScript->bikeSetting.MainBody)
            player->SetParent(BikeScript->bikeSetting.MainBody, false);
        player->SetLocalPosition(myPosition);
        player->SetLocalRotation(myRotation);
        if (BikeScript->crash) {
            if (bikeRigidbody) {
                bikeRigidbody->AddForce(Vec3(0, 1, 0) * 10000.0f);
                // Only the heading is kept, so the motorbike stands upright: angles of (20, 90,
                // 70) become (0, 90, 0).
                bikeRigidbody->SetRotation(EulerToQuat({0, transform().eulerAngles().y, 0}));
            }
            BikeScript->ResetBike();
            // BikeCamera reads this flag too and goes back to following the motorbike once it is
            // cleared.
            BikeScript->crash = false;
        }
    }

    if (animator && animator->enabled()) {
        // This grounded is the rider's own delayed flag from the previous frame, not the
        // motorbike's. Otherwise steer falls to 0 at 10 per second, so from 1 it takes 0.1 s.
        if (BikeScript->speed > 50 && grounded)
            steer = BikeScript->steer;
        else
            steer = MoveTowards(steer, 0, 10 * dt);
        if (BikeScript->grounded) {
            grounded = true;
            groundedTime = 2;
        } else {
            // Falling from 2 at 10 per second gives 0.2 s in the air before grounded turns false,
            // so short hops do not change the animation.
            groundedTime = MoveTowards(groundedTime, 0, 10 * dt);
            if (groundedTime == 0) grounded = false;
        }
        // Gears below 1 count as reverse and give a negative speed, which IKPass tests as well.
        speed = BikeScript->currentGear < 1 ? -BikeScript->speed : BikeScript->speed;
        animator->SetFloat("speed", speed);
        animator->SetFloat("right", steer);
        animator->SetBool("grounded", grounded);
    }
}

void BikeAnimation::IKPass(Animator& a) {
    if (!a.enabled()) return;
    if (!ikActive) {
        a.SetIKPositionWeight(IKGoal::RightHand, 0);
        a.SetIKRotationWeight(IKGoal::RightHand, 0);
        return;
    }
    for (IKGoal g : {IKGoal::RightHand, IKGoal::LeftHand, IKGoal::RightFoot, IKGoal::LeftFoot}) {
        a.SetIKPositionWeight(g, 1);
        a.SetIKRotationWeight(g, 1);
    }
    // A missing target leaves its goal alone. The returns below cut the list short: at speed -5
    // only the left hand is pinned, at 20 in a forward gear everything but the left foot.
    auto pin = [&](IKGoal g, const Transform* t) {
        if (!t) return;
        a.SetIKPosition(g, t->position());
        a.SetIKRotation(g, t->rotation());
    };
    pin(IKGoal::LeftHand, IKPoints.leftHand);
    if (!(speed > -1)) return;  // reversing: the right hand comes off the bar
    pin(IKGoal::RightHand, IKPoints.rightHand);
    pin(IKGoal::RightFoot, IKPoints.rightFoot);
    if (!(BikeScript && BikeScript->speed > 30)) return;  // slow: the left foot comes down
    pin(IKGoal::LeftFoot, IKPoints.leftFoot);
}
