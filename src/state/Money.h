#pragma once
// Gold, cash and experience as the profile keeps them: 32-bit balances that saturate at the
// limits of their field instead of wrapping round. A stored negative balance reads as it is but
// pays for nothing.

#include <cstdint>

class Money {
public:
    // a + b, held within the range of a 32-bit balance.
    static int sum(std::int64_t a, std::int64_t b);
    // Adds amount (which may be negative) to balance, saturating.
    static void add(int& balance, std::int64_t amount) { balance = sum(balance, amount); }
    // Whether balance pays price: never from a negative balance; a price below zero costs nothing.
    static bool canPay(int balance, int price);
    // Takes price from balance when it can pay; false, taking nothing, when it cannot.
    static bool pay(int& balance, int price);
};
