/*
 * Builds a tree's root node, sized to the Director's window at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace kite {

Scene::Scene() {
    setContentSize(Director::shared().winSize());
}

Scene* Scene::create() {
    return autoreleasing(new Scene());
}

}  // namespace kite
