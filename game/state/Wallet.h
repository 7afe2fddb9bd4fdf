#pragma once
#include <functional>

class QM_App;

// Spending and crediting the two balances. Each call is one SaveBatch: the balance and what goes
// with it (the goods bought, a reward's bookkeeping) commit together, so a kill between them never
// takes the gold and leaves nothing for it, nor pays a reward twice.
namespace wallet {

enum class Currency { gold, diamonds };

// True when the balance covers the price.
bool affords(const QM_App& app, Currency currency, int price);

// Takes the price from the balance, saves it, then runs goods() in the same batch (the goods and
// anything else the purchase saves). A balance short of the price (or a negative price, logged)
// takes nothing, saves nothing and runs nothing: false.
bool spend(QM_App& app, Currency currency, int price, const std::function<void()>& goods);

// Adds the amount to the balance, stopping at the largest balance (credited), saves it and runs
// alongside() in the same batch. A negative amount is logged and adds nothing: false.
bool credit(QM_App& app, Currency currency, int amount, const std::function<void()>& alongside = {});

}  // namespace wallet
