/*
 * Ties each object's lifetime to the token its handles share.
 */
#include "engine/core/object.h"

namespace engine {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) { token_->object = this; }

// Surviving handles keep the token itself allocated.
Object::~Object() { token_->object = nullptr; }

}  // namespace engine
