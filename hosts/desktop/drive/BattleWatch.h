#pragma once
#include <string>

namespace host {

// Hears from the bot where each battle's frames begin and end, and gives figures of its own to end
// each battle's line with (the program's frame figures, say).
class BattleWatch {
  public:
    virtual ~BattleWatch() = default;
    virtual void battleBegins() = 0;
    virtual void battleEnds() = 0;
    // The figures since they were last taken.
    virtual std::string takeFigures() = 0;
};

}  // namespace host
