#pragma once
#include <optional>
#include <utility>

#include "game/state/Wallet.h"

class QM_App;

// Real money: the shop asks for a pack, the Java side takes the payment and answers "Fuc0"
// (approved) or "Fuc1" (declined or cancelled). One payment is pending at a time, across every
// opening of the shop. Its request is one record held here, not by a screen, and this is the one
// observer of the answers, so an answer is settled whichever screen is up when it comes. Keeping a
// payment across a restart means keeping this record: it is all a payment in flight needs.
class Payments {
  public:
    // What the pending payment buys: pack `pack` of GOLD_PACKS or DIAMOND_PACKS.
    struct Request {
        wallet::Currency currency;
        int pack;
        bool operator==(const Request&) const = default;
    };

    // The record holds the one Payments of a run; the answers are observed under its name.
    explicit Payments(QM_App& app) : app_(app) {}
    Payments(const Payments&) = delete;
    Payments& operator=(const Payments&) = delete;

    // Asks the Java side to take payment for the pack and waits for its answer. Refused (false)
    // while another payment is pending, and for a pack that does not exist (logged).
    bool request(Request request);
    // The payment asked for whose answer has not come yet.
    const std::optional<Request>& pending() const { return pending_; }

    // The answers. An approval credits the pending pack (gold or diamonds, saved); a refusal
    // credits nothing. Either ends the wait; an answer with nothing pending does nothing.
    void BuyGoldY();
    void BuyGoldN();

  private:
    // The pending request, which the answer settles: the wait ends before the pack is credited.
    std::optional<Request> settle();
    QM_App& app_;
    std::optional<Request> pending_;
};
