#pragma once
#include "hosts/desktop/ScriptRunner.h"

namespace kite {
class Renderer;
}

namespace host {

class LogBook;

// A script's input and captures go to the running game through the Director.
class DirectorTarget : public ScriptTarget {
  public:
    DirectorTarget(kite::Renderer& renderer, const LogBook& log) : renderer_(renderer), log_(log) {}

    void touchDown(kite::Vec2 at) override;
    void touchMove(kite::Vec2 at) override;
    void touchUp(kite::Vec2 at) override;
    void keyBack() override;
    void keyMenu() override;
    bool saveScreenshot(const std::string& path) override;
    bool saveDump(const std::string& path) override;
    bool logContains(std::string_view text) override;

  private:
    kite::Renderer& renderer_;
    const LogBook& log_;
};

}  // namespace host
