#pragma once
#include <utility>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// What every screen and dialog of the game is: a layer built by initRes() that, when it is removed
// (or a dialog closes itself), runs the common screen exit with its own log text.
class QM_Screen : public kite::Layer {
  public:
    // The common screen exit: log the text, stop the schedules, remove every child with cleanup,
    // drop the touch registration, release unused textures, then the layer's own exit. It may run
    // twice on one layer (a closed dialog is emptied again with its screen): the second run is harmless.
    void onExit() override;

  protected:
    virtual const char* exitText() const = 0;
    // The base layer's initialisation.
    bool initLayer() { return kite::Layer::init(); }
};

namespace screen {

// Allocates the screen, builds it with initRes(args…) and hands it to the autorelease pool;
// nothing when it could not be built.
template <class T, class... Args>
T* create(Args&&... args) {
    T* s = new T();
    return kite::autoreleasedIf(s, s->initRes(std::forward<Args>(args)...));
}

// A new scene holding only the screen.
template <class T, class... Args>
kite::Scene* sceneOf(Args&&... args) {
    kite::Scene* scene = kite::Scene::create();
    if (T* s = create<T>(std::forward<Args>(args)...)) scene->addChild(s);
    return scene;
}

}  // namespace screen

// The base of a screen or dialog class T: its scene constructor and createNode(), which build it
// with T::initRes(args…). T befriends screen::create<T> so that only these make it.
template <class T>
class QM_ScreenOf : public QM_Screen {
  public:
    template <class... Args>
    static kite::Scene* scene(Args&&... args) {
        return screen::sceneOf<T>(std::forward<Args>(args)...);
    }
    template <class... Args>
    static T* createNode(Args&&... args) {
        return screen::create<T>(std::forward<Args>(args)...);
    }
};
