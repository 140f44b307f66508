#pragma once

#include <array>

// One side of a sheet pair. Code that does the same for both sides takes a Side instead of a
// `bool left` and keeps its per-side values in a SidePair.
enum class Side { Left, Right };

constexpr std::array<Side, 2> kBothSides{Side::Left, Side::Right};

constexpr bool isLeft(Side side)
{
    return side == Side::Left;
}

constexpr Side otherSide(Side side)
{
    return side == Side::Left ? Side::Right : Side::Left;
}

constexpr Side sideOf(bool left)
{
    return left ? Side::Left : Side::Right;
}

// A value for each side, reached by Side.
template <class T> struct SidePair
{
    T left{};
    T right{};

    T &operator[](Side side) { return side == Side::Left ? left : right; }
    const T &operator[](Side side) const { return side == Side::Left ? left : right; }
};
