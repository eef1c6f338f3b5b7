/*
 * Encodes and decodes DNP3 object headers and the relay (CROB) and analog-output blocks, all
 * little-endian. Readers take a span and a position and return nullopt when the octets do not fit,
 * so a short or malformed response is never read past its end. Writers append to an Octets buffer.
 * ReadHeader reports the header's own size in nSize, which the caller adds to nPos before reading
 * objects. The analog-output size, range, fit test, text and codec each switch on the variation
 * and must agree.
 */
#include "proto/Objects.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace obj {

namespace {

constexpr std::uint8_t kOpMask = 0x0F;
constexpr std::uint8_t kQueue = 0x10;
constexpr std::uint8_t kClear = 0x20;
constexpr int kTccShift = 6;

// Written as a subtraction so nPos + n cannot overflow.
bool Fits(std::span<const std::uint8_t> data, std::size_t nPos, std::size_t n)
{
    return nPos <= data.size() && n <= data.size() - nPos;
}

// The value written with so many significant digits reads back as itself.
bool HoldsDigits(double dValue, int nDigits)
{
    // "%.*g" keeps nDigits significant digits; strtod reading back the same double means no digit
    // was lost.
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", nDigits, dValue);
    return std::strtod(text, nullptr) == dValue;
}

}  // namespace

void PutU16(Octets& out, std::uint16_t w)
{
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}

void PutU32(Octets& out, std::uint32_t dw)
{
    PutU16(out, static_cast<std::uint16_t>(dw));
    PutU16(out, static_cast<std::uint16_t>(dw >> 16));
}

std::uint32_t GetU(std::span<const std::uint8_t> data, std::size_t nPos, int nOctets)
{
    std::uint32_t v = 0;
    // From the highest octet down: octets 34 12 read as 2 octets give 0x1234. The caller must
    // already have checked they fit.
    for (int i = nOctets - 1; i >= 0; --i)
        v = v << 8 | data[nPos + static_cast<std::size_t>(i)];
    return v;
}

std::optional<Header> ReadHeader(std::span<const std::uint8_t> data, std::size_t nPos)
{
    if (!Fits(data, nPos, 3))
        return std::nullopt;
    Header h;
    h.byGroup = data[nPos];
    h.byVar = data[nPos + 1];
    h.byQualifier = data[nPos + 2];
    const std::size_t nField = nPos + 3;
    int nFieldSize = 0;
    switch (h.byQualifier) {
    case ALL:
        break;
    case RANGE8:
    case RANGE16:
        // A range carries start and stop, each one octet for RANGE8 or two for RANGE16.
        nFieldSize = h.byQualifier == RANGE8 ? 2 : 4;
        if (!Fits(data, nField, static_cast<std::size_t>(nFieldSize)))
            return std::nullopt;
        h.nStart = GetU(data, nField, nFieldSize / 2);
        h.nStop = GetU(data, nField + static_cast<std::size_t>(nFieldSize / 2), nFieldSize / 2);
        // A stop below its start is refused rather than giving a wrapped count.
        if (h.nStop < h.nStart)
            return std::nullopt;
        h.nCount = h.nStop - h.nStart + 1;
        break;
    case COUNT8:
    case INDEX8:
    case COUNT16:
    case INDEX16:
        // Only the count is read here. With the index forms, each object's index follows the
        // header and lies outside nSize.
        nFieldSize = h.byQualifier == COUNT8 || h.byQualifier == INDEX8 ? 1 : 2;
        if (!Fits(data, nField, static_cast<std::size_t>(nFieldSize)))
            return std::nullopt;
        h.nCount = GetU(data, nField, nFieldSize);
        break;
    default:
        return std::nullopt;
    }
    // Header plus its field: 3 for ALL, 5 for an 8-bit range, 7 for a 16-bit range.
    h.nSize = 3 + nFieldSize;
    return h;
}

void WriteAll(Octets& out, std::uint8_t byGroup, std::uint8_t byVar) { out.insert(out.end(), {byGroup, byVar, ALL}); }

void WriteCount8(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint8_t byCount)
{
    out.insert(out.end(), {byGroup, byVar, COUNT8, byCount});
}

void WriteRange(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint16_t wStart, std::uint16_t wStop)
{
    // The 8-bit form is used only when both ends fit: a range of 5 to 300 takes the 16-bit form.
    if (wStart <= 0xFF && wStop <= 0xFF) {
        out.insert(out.end(), {byGroup, byVar, RANGE8, static_cast<std::uint8_t>(wStart), static_cast<std::uint8_t>(wStop)});
        return;
    }
    out.insert(out.end(), {byGroup, byVar, RANGE16});
    PutU16(out, wStart);
    PutU16(out, wStop);
}

void WriteOneIndexed(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint16_t wIndex)
{
    // Seven octets: header, count 1, then the index, each low octet first.
    out.insert(out.end(), {byGroup, byVar, INDEX16});
    PutU16(out, 1);
    PutU16(out, wIndex);
}

std::uint32_t ReadIndex(std::span<const std::uint8_t> data, std::size_t nPos, int nIndexSize)
{
    return GetU(data, nPos, nIndexSize);
}

std::uint8_t Crob::Code() const
{
    // Trip-close goes in the top two bits, clear at bit 5, queue at bit 4 and the operation in the
    // low four: trip-close 2 with operation 1 gives 0x81.
    return static_cast<std::uint8_t>((static_cast<unsigned>(tcc) & 3) << kTccShift | (bClear ? kClear : 0) |
                                     (bQueue ? kQueue : 0) | (static_cast<unsigned>(op) & kOpMask));
}

// Refuses a reserved trip-close, an operation past latch off, or the queue flag, all of which
// ReadCrob still decodes.
bool Crob::IsKnownCode() const { return op <= Op::LATCH_OFF && tcc <= Tcc::TRIP && !bQueue; }

void Write(Octets& out, const Crob& crob)
{
    // Eleven octets in the order ReadCrob reads them: code, count, on time, off time, status.
    out.push_back(crob.Code());
    out.push_back(crob.byCount);
    PutU32(out, crob.dwOnMs);
    PutU32(out, crob.dwOffMs);
    out.push_back(crob.byStatus);
}

std::optional<Crob> ReadCrob(std::span<const std::uint8_t> data, std::size_t nPos)
{
    if (!Fits(data, nPos, Crob::kSize))
        return std::nullopt;
    const std::uint8_t byCode = data[nPos];
    Crob crob;
    crob.op = static_cast<Crob::Op>(byCode & kOpMask);
    // The shift leaves 0 to 3, so a reserved trip-close is kept as read.
    crob.tcc = static_cast<Crob::Tcc>(byCode >> kTccShift);
    crob.bClear = (byCode & kClear) != 0;
    crob.bQueue = (byCode & kQueue) != 0;
    crob.byCount = data[nPos + 1];
    crob.dwOnMs = GetU(data, nPos + 2, 4);
    crob.dwOffMs = GetU(data, nPos + 6, 4);
    crob.byStatus = data[nPos + 10];
    return crob;
}

int AnalogOutputSize(std::uint8_t byVar)
{
    // Value octets plus one status octet: 32-bit integer, 16-bit integer, float, double. 0 marks
    // an unknown variation.
    switch (byVar) {
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 9;
    default:
        return 0;
    }
}

void AnalogOutputRange(std::uint8_t byVar, double& dMin, double& dMax)
{
    switch (byVar) {
    case 1:
        dMin = std::numeric_limits<std::int32_t>::min();
        dMax = std::numeric_limits<std::int32_t>::max();
        return;
    case 2:
        dMin = std::numeric_limits<std::int16_t>::min();
        dMax = std::numeric_limits<std::int16_t>::max();
        return;
    case 3:
        dMin = -FLT_MAX;
        dMax = FLT_MAX;
        return;
    // Variation 4 and unknown variations get the double range; AnalogOutputFits has already
    // refused unknown ones by their size.
    default:
        dMin = -DBL_MAX;
        dMax = DBL_MAX;
        return;
    }
}

bool AnalogOutputFits(std::uint8_t byVar, double dValue)
{
    if (AnalogOutputSize(byVar) == 0 || !std::isfinite(dValue))
        return false;
    double dMin = 0;
    double dMax = 0;
    AnalogOutputRange(byVar, dMin, dMax);
    if (dValue < dMin || dValue > dMax)
        return false;
    // Integer variations take whole values only.
    if (byVar <= 2)
        return std::trunc(dValue) == dValue;
    // A float must survive FLT_DIG + 1 (7) significant digits and a double DBL_DIG (15):
    // 1.23456789 fails as a float because "%.7g" gives 1.234568.
    return HoldsDigits(dValue, byVar == 3 ? FLT_DIG + 1 : DBL_DIG);
}

std::string AnalogOutputText(std::uint8_t byVar, double dValue)
{
    // Integer variations are shown without a fraction.
    if (byVar == 1 || byVar == 2)
        return std::to_string(static_cast<long long>(dValue));
    const auto held = [byVar](double d) { return byVar == 3 ? static_cast<double>(static_cast<float>(d)) : d; };
    char text[40] = {};
    // Finds the shortest text that reads back as the same value at the variation's precision. For
    // variation 3, 0.1f prints "0.1" at one digit. If nothing up to 17 digits matches, the
    // 17-digit text stays.
    for (int nDigits = 1; nDigits <= 17; ++nDigits) {
        std::snprintf(text, sizeof text, "%.*g", nDigits, dValue);
        if (held(std::strtod(text, nullptr)) == held(dValue))
            break;
    }
    return text;
}

void Write(Octets& out, const AnalogOutput& block)
{
    switch (block.byVar) {
    case 1:
        // Casting through the signed type puts two's complement on the line: -1 in variation 2 is
        // FF FF.
        PutU32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(block.dValue)));
        break;
    case 2:
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(block.dValue)));
        break;
    case 3:
        PutU32(out, std::bit_cast<std::uint32_t>(static_cast<float>(block.dValue)));
        break;
    case 4: {
        const auto qw = std::bit_cast<std::uint64_t>(block.dValue);
        // Low 32 bits first keep the whole double little-endian.
        PutU32(out, static_cast<std::uint32_t>(qw));
        PutU32(out, static_cast<std::uint32_t>(qw >> 32));
        break;
    }
    default:
        return;  // no block of another variation
    }
    out.push_back(block.byStatus);
}

std::optional<AnalogOutput> ReadAnalogOutput(std::span<const std::uint8_t> data, std::size_t nPos, std::uint8_t byVar)
{
    const int nSize = AnalogOutputSize(byVar);
    if (nSize == 0 || !Fits(data, nPos, static_cast<std::size_t>(nSize)))
        return std::nullopt;
    AnalogOutput block;
    block.byVar = byVar;
    switch (byVar) {
    case 1:
        // Casting back to the signed type restores the sign: FE FF in variation 2 reads as -2.
        block.dValue = static_cast<std::int32_t>(GetU(data, nPos, 4));
        break;
    case 2:
        block.dValue = static_cast<std::int16_t>(GetU(data, nPos, 2));
        break;
    case 3:
        block.dValue = std::bit_cast<float>(GetU(data, nPos, 4));
        break;
    // Only variation 4 reaches here, since AnalogOutputSize turned every other unknown one away.
    default:
        block.dValue = std::bit_cast<double>(GetU(data, nPos, 4) | static_cast<std::uint64_t>(GetU(data, nPos + 4, 4)) << 32);
        break;
    }
    // The status is the last octet of the block, whatever the width of the value.
    block.byStatus = data[nPos + static_cast<std::size_t>(nSize) - 1];
    return block;
}

}  // namespace obj
