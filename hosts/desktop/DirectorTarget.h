#pragma once
#include "hosts/desktop/drive/ScriptRunner.h"

namespace kite {
class Renderer;
}

namespace host {

class LogBook;

// A script's input and captures go to the running game through the Director; its battle keys go
// where the keyboard's go (nowhere when keys is null).
class DirectorTarget : public ScriptTarget {
  public:
    DirectorTarget(kite::Renderer& renderer, const LogBook& log, GameKeyTarget* keys = nullptr)
        : renderer_(renderer), log_(log), keys_(keys) {}

    void touchDown(kite::Vec2 at) override;
    void touchMove(kite::Vec2 at) override;
    void touchUp(kite::Vec2 at) override;
    void keyBack() override;
    void keyMenu() override;
    void gameKey(GameKey key, bool down) override;
    bool saveScreenshot(const std::string& path) override;
    bool saveDump(const std::string& path) override;
    bool logContains(std::string_view text) override;

  private:
    kite::Renderer& renderer_;
    const LogBook& log_;
    GameKeyTarget* keys_;
};

}  // namespace host
