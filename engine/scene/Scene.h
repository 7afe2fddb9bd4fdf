#pragma once
#include "engine/scene/Node.h"

namespace kite {

// The root of a screen's tree; the Director runs one at a time.
class Scene : public Node {
  public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }

  protected:
    Scene();
};

}  // namespace kite
