/*
 * Changes the gold and diamond balances held in the record. A call turns down a negative figure
 * first, then opens a SaveBatch, changes the balance in memory, saves its field and runs the
 * caller's function last, so that function already sees the new balance.
 */
#include "game/state/Wallet.h"

#include "engine/base/Log.h"
#include "game/state/Balances.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

namespace wallet {
namespace {

int& balanceOf(QM_App& app, Currency currency) {
    return currency == Currency::gold ? app.gold : app.diamonds;
}
int balanceOf(const QM_App& app, Currency currency) {
    return currency == Currency::gold ? app.gold : app.diamonds;
}

saved::Field fieldOf(Currency currency) {
    return currency == Currency::gold ? saved::Field::gold : saved::Field::diamonds;
}

const char* nameOf(Currency currency) {
    return currency == Currency::gold ? "gold" : "diamonds";
}

// Prices and payouts come from the economy's tables; a negative one is a caller's mistake that
// would turn a purchase into a payout.
bool refuseNegative(int figure, const char* call, Currency currency) {
    // Zero passes, so a purchase priced at 0 still runs its goods().
    if (figure >= 0) return false;
    kite::warn("wallet: %s of %d %s refused", call, figure, nameOf(currency));
    return true;
}

}  // namespace

bool affords(const QM_App& app, Currency currency, int price) {
    return balanceOf(app, currency) >= price;
}

bool spend(QM_App& app, Currency currency, int price, const std::function<void()>& goods) {
    if (refuseNegative(price, "spend", currency) || !affords(app, currency, price)) return false;
    QM_App::SaveBatch batch;
    // The checks above leave a price between 0 and the balance, so this cannot go below zero: 100
    // less a price of 100 leaves 0.
    balanceOf(app, currency) -= price;
    app.saveField(fieldOf(currency));
    if (goods) goods();
    return true;
}

bool credit(QM_App& app, Currency currency, int amount, const std::function<void()>& alongside) {
    if (refuseNegative(amount, "credit", currency)) return false;
    QM_App::SaveBatch batch;
    // A reference, so the assignment below changes the record itself before saveField() is called.
    int& balance = balanceOf(app, currency);
    balance = credited(balance, amount);
    app.saveField(fieldOf(currency));
    if (alongside) alongside();
    return true;
}

}  // namespace wallet
