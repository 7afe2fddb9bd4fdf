#pragma once
#include <optional>

#include "game/state/Wallet.h"

class QM_App;

// Real money: the shop asks for a pack, the Java side takes the payment and answers "Fuc0"
// (approved) or "Fuc1" (declined or cancelled). One payment is pending at a time, across every
// opening of the shop and every run: its request is one saved field ("pay_request"), written before
// the Java side is asked and removed in the same transaction as the credit of its approval. Only
// once that has committed is the payment acknowledged, and the Java side (like every real payment
// service) keeps an approval until then and delivers it again at the next start. So an approval is
// credited exactly once whatever dies when, and nothing without a request the store holds.
class Payments {
  public:
    // What the pending payment buys: pack `pack` of GOLD_PACKS or DIAMOND_PACKS.
    struct Request {
        wallet::Currency currency;
        int pack;
        bool operator==(const Request&) const = default;
        // The pack number the Java side knows it by (0–9); -1 for a pack that does not exist.
        int payIndex() const;
        static std::optional<Request> ofPayIndex(int payIndex);
    };

    // The record holds the one Payments of a run, which hears every answer for the whole run.
    explicit Payments(QM_App& app);
    ~Payments();
    Payments(const Payments&) = delete;
    Payments& operator=(const Payments&) = delete;

    // Saves the request, then asks the Java side to take payment for the pack. Refused (false)
    // while another payment is pending, while progress cannot be kept (the pack would vanish with
    // the run), and for a pack that does not exist (logged).
    bool request(Request request);
    // The payment asked for whose answer has not come yet, in this run or an earlier one.
    const std::optional<Request>& pending() const { return pending_; }

    // After the load: a request an earlier run saved is pending again, and the Java side is asked
    // to answer it once more (an approval it still holds, or a decline when there is no such
    // purchase). A Java side that cannot is never going to answer, so the request is dropped.
    void resume();

    // The next answer names the pack it answers (the Java side's answers that carry one). An
    // answer without a name answers the pending request.
    void heard(int payIndex) { heard_ = payIndex; }

    // The answers, as the notifications deliver them. An approval of the pending pack credits it
    // (gold or diamonds) and removes the request in one commit, then acknowledges it; an approval
    // of another pack was credited before (its request is gone) and is only acknowledged. A decline
    // of the pending pack removes the request; any other changes nothing.
    void BuyGoldY();
    void BuySjY();
    void BuyGoldN();
    void BuySjN();

  private:
    void approved();
    void declined();
    // The pack the answer being handled names: the one it was heard for, else the pending one.
    std::optional<int> answeredPayIndex();
    void saveRequest(const std::optional<Request>& request);
    QM_App& app_;
    std::optional<Request> pending_;
    std::optional<int> heard_;
};
