#include "state/Money.h"

#include <algorithm>
#include <limits>

int Money::sum(std::int64_t a, std::int64_t b) {
    // Both fit 33 bits at most when they come from balances; anything wider is clamped first.
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const std::int64_t total = std::clamp(a, 2 * lo, 2 * hi) + std::clamp(b, 2 * lo, 2 * hi);
    return static_cast<int>(std::clamp(total, lo, hi));
}

bool Money::canPay(int balance, int price) { return balance >= 0 && balance >= std::max(price, 0); }

bool Money::pay(int& balance, int price) {
    if (!canPay(balance, price)) return false;
    balance -= std::max(price, 0);
    return true;
}
