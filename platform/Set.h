// Set of an enumeration whose members are numbered from 0 (at most 256 members).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Holds enumeration members as bits in four 64-bit words, so that union, difference and
// intersection work on whole words and a set can be built at compile time. Each operation on a
// single member first passes InRange, which keeps Word within the array. The operators return a
// new set and leave their operands as they are.
template <class E> class TSet {
public:
    static constexpr int MaxMembers = 256;

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members)
            Include(m);
    }

    constexpr bool Contains(E m) const {
        return InRange(m) && (FWords[Word(m)] & Bit(m)) != 0;
    }
    constexpr bool IsEmpty() const {
        for (uint64_t w : FWords)
            if (w) return false;
        return true;
    }
    // A member outside 0..MaxMembers-1 cannot be held: Include ignores it.
    constexpr TSet& Include(E m) {
        if (InRange(m)) FWords[Word(m)] |= Bit(m);
        return *this;
    }
    constexpr TSet& Exclude(E m) {
        if (InRange(m)) FWords[Word(m)] &= ~Bit(m);
        return *this;
    }
    // Members 0 to 63 as bits.
    constexpr uint64_t Bits() const { return FWords[0]; }
    // The other words stay zero, so a trip through Bits and back drops the members from 64 up.
    static constexpr TSet FromBits(uint64_t bits) {
        TSet s;
        s.FWords[0] = bits;
        return s;
    }

    constexpr TSet operator+(TSet o) const { return Combine(o, [](uint64_t a, uint64_t b) { return a | b; }); }
    constexpr TSet operator-(TSet o) const { return Combine(o, [](uint64_t a, uint64_t b) { return a & ~b; }); }
    constexpr TSet operator*(TSet o) const { return Combine(o, [](uint64_t a, uint64_t b) { return a & b; }); }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::size_t kWords = MaxMembers / 64;
    // Compared as long long, so that a negative value is caught before Word would turn it into a
    // huge index.
    static constexpr bool InRange(E m) {
        return static_cast<long long>(m) >= 0 && static_cast<long long>(m) < MaxMembers;
    }
    // Member 70 is in word 1 (70 / 64) at bit 6 (70 % 64).
    static constexpr std::size_t Word(E m) { return static_cast<std::size_t>(m) / 64; }
    static constexpr uint64_t Bit(E m) { return uint64_t(1) << (static_cast<unsigned>(m) % 64); }
    template <class F> constexpr TSet Combine(TSet o, F f) const {
        TSet r;
        for (std::size_t i = 0; i < kWords; ++i)
            r.FWords[i] = f(FWords[i], o.FWords[i]);
        return r;
    }
    std::array<uint64_t, kWords> FWords{};
};
