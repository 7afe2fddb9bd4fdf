#pragma once
#include <optional>
#include <string>

namespace kite {

// The static methods the game asks of the app's Java side. Each reports whether the method was
// found; a missing one is skipped and the game goes on.
class JavaSide {
  public:
    virtual ~JavaSide() = default;
    // The player's sound preference; nullopt when the method is missing.
    virtual std::optional<bool> getSoundSet() = 0;
    // Starts a payment for pack 0–9; the answer arrives later through the payment entry points.
    virtual bool doPay(int pack) = 0;
    // The approval of pack 0–9 is credited and kept: the payment service may consume the purchase.
    // Until then it keeps the approval and delivers it again at the next start.
    virtual bool payCredited(int) { return false; }
    // A payment for pack 0–9 asked for in an earlier run has had no answer: the service answers it
    // again (an approval it holds, or a decline when there is no such purchase).
    virtual bool payRestore(int) { return false; }
    // The player's language ("en", "zh", a locale like "zh_CN"); "none" when the method is missing.
    virtual std::string getLanguage() { return "none"; }
    // Hands the Back key to the Java side, which decides about leaving.
    virtual bool keyExit() = 0;
};

// The Java side in use (none by default: every call fails softly).
JavaSide* javaSide();
void setJavaSide(JavaSide* side);

}  // namespace kite
