#pragma once
#include <climits>

// Gold and diamonds paid in stop at the largest balance an int and the store hold: a player who
// has bought and won that much keeps it all rather than wrapping round to a debt the next load
// would refuse.
constexpr int credited(int balance, int amount) {
    return amount > INT_MAX - balance ? INT_MAX : balance + amount;
}
