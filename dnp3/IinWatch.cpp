#include "dnp3/IinWatch.h"

#include "proto/AppNames.h"

namespace {

constexpr int kNeedTime = 4;  // IIN1.4
// 1.4 to 1.7 and 2.0 to 2.5.
constexpr int kWatched[] = {7, 4, 5, 6, 8, 9, 10, 11, 12, 13};  // a restart said first

std::uint16_t Mask(int nBit) { return static_cast<std::uint16_t>(nBit < 8 ? 0x100 << nBit : 1 << (nBit - 8)); }

}  // namespace

int IinRefusalBit(std::uint8_t byIin2)
{
    constexpr int kEventOverflow = 11;  // says nothing about the request
    for (int nBit = 8; nBit <= 13; ++nBit)
        if (nBit != kEventOverflow && qdec::IinBitSet(byIin2, nBit))
            return nBit;
    return -1;
}

std::vector<int> CIinWatch::OnResponse(std::uint8_t byIin1, std::uint8_t byIin2, bool bManual)
{
    const auto wIin = static_cast<std::uint16_t>(byIin1 << 8 | byIin2);
    std::vector<int> bits;
    std::uint16_t wWatched = 0;
    for (const int nBit : kWatched) {
        if (nBit == kNeedTime && !bManual)
            continue;  // automatic mode sets the clock itself
        const std::uint16_t wBit = Mask(nBit);
        wWatched |= wBit;
        if ((wIin & wBit) != 0 && (m_wSaid & wBit) == 0)
            bits.push_back(nBit);
    }
    // A bit cleared may be said again; one not watched now (IIN1.4 in automatic mode) is
    // forgotten, so that manual mode says it when it is still set.
    m_wSaid = static_cast<std::uint16_t>(wIin & wWatched);
    return bits;
}
