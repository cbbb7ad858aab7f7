// A World with physics and one-line builders for bodies and colliders, plus a component that
// writes down every contact it hears.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace physics_test {

using namespace engine;

// Records contacts as "enter Name", "exit Name", "hit Name".
struct ContactLog : Component {
  std::vector<std::string> events;
  std::vector<Collision2D> collisions;
  std::function<void(Collider2D*)> onEnter;
  void OnTriggerEnter2D(Collider2D* other) override {
    events.push_back("enter " + other->gameObject()->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D* other) override { events.push_back("exit " + other->gameObject()->name()); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    events.push_back("hit " + c.gameObject->name());
    collisions.push_back(c);
  }
};

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() { log::SetEcho(false); }

  World world;
  Physics2D& physics = Physics2D::Of(world);

  // One fixed step of 0.02 s per call.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02);
  }
  // Display frames of 1/60 s (fixed steps happen on their own schedule).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }

  GameObject* Object(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    return go;
  }
  Rigidbody2D* Body(GameObject* go, RigidbodyType2D type) {
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    return rb;
  }
  BoxCollider2D* Box(GameObject* go, Vec2 size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
  }
  CircleCollider2D* Circle(GameObject* go, float radius, bool trigger = false) {
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return c;
  }
  // A static floor with its top at y = 0.
  GameObject* Ground(const std::string& tag = "Platform") {
    GameObject* g = Object("Ground", {0, -0.5f});
    g->SetTag(tag);
    Box(g, {40, 1});
    return g;
  }
};

}  // namespace physics_test
