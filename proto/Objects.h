#pragma once
// The one codec of application objects: object headers (group, variation, qualifier and its
// range or count) and the blocks a master sends to operate something: the control relay
// output block (group 12) and the analog output block (group 41). The engine, the
// simulated RTU, the conformance check and the decoder read and write them here, so none
// of them can disagree with another on a qualifier or a control code. Readers never read
// past the octets they are given and never throw: a header or block that does not fit is
// no header or block.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace obj {

using Octets = std::vector<std::uint8_t>;

// Qualifiers: the prefix code (high nibble) and the range code (low nibble) together.
enum Qualifier : std::uint8_t {
    RANGE8 = 0x00,   // 8-bit start and stop
    RANGE16 = 0x01,  // 16-bit start and stop
    ALL = 0x06,      // no range: every point
    COUNT8 = 0x07,   // 8-bit count
    COUNT16 = 0x08,  // 16-bit count
    INDEX8 = 0x17,   // 8-bit count, 8-bit index before each object
    INDEX16 = 0x28,  // 16-bit count, 16-bit index before each object
};

struct Header {
    std::uint8_t byGroup = 0;
    std::uint8_t byVar = 0;
    std::uint8_t byQualifier = ALL;
    std::uint32_t nStart = 0;  // ranges
    std::uint32_t nStop = 0;
    std::uint32_t nCount = 0;  // objects that follow: a range's stop - start + 1, or the count
    int nSize = 3;             // octets of the header itself

    bool IsRange() const { return byQualifier == RANGE8 || byQualifier == RANGE16; }
    bool IsIndexed() const { return byQualifier == INDEX8 || byQualifier == INDEX16; }
    // Octets of the index in front of each object (0 for ranges, counts and all).
    int IndexSize() const { return byQualifier == INDEX8 ? 1 : byQualifier == INDEX16 ? 2 : 0; }
    bool operator==(const Header&) const = default;
};

// The header at data[nPos], or none when its qualifier is none of the above or its range
// field runs past the end. A range whose stop lies before its start is no header either.
std::optional<Header> ReadHeader(std::span<const std::uint8_t> data, std::size_t nPos);

void WriteAll(Octets& out, std::uint8_t byGroup, std::uint8_t byVar);
void WriteCount8(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint8_t byCount);
// The narrowest range that holds start and stop: 8 bits when both fit, else 16.
void WriteRange(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint16_t wStart, std::uint16_t wStop);
// One object with a 16-bit index (qualifier 0x28, count 1): what a master sends to one point.
void WriteOneIndexed(Octets& out, std::uint8_t byGroup, std::uint8_t byVar, std::uint16_t wIndex);
// An index of the header's size at data[nPos] (the caller checked that it fits).
std::uint32_t ReadIndex(std::span<const std::uint8_t> data, std::size_t nPos, int nIndexSize);

// Control status of an echoed block (IEEE 1815 table of command status codes).
enum ControlStatus : std::uint8_t {
    STATUS_SUCCESS = 0,
    STATUS_TIMEOUT = 1,
    STATUS_NO_SELECT = 2,
    STATUS_FORMAT_ERROR = 3,
    STATUS_NOT_SUPPORTED = 4,
    STATUS_ALREADY_ACTIVE = 5,
    STATUS_HARDWARE_ERROR = 6,
    STATUS_LOCAL = 7,
};

// The control relay output block (12.1): the control code (operation, queue, clear,
// trip/close), the count of pulses, the on and off times and the status.
struct Crob {
    enum class Op : std::uint8_t { NUL = 0, PULSE_ON = 1, PULSE_OFF = 2, LATCH_ON = 3, LATCH_OFF = 4 };
    enum class Tcc : std::uint8_t { NUL = 0, CLOSE = 1, TRIP = 2 };
    static constexpr int kSize = 11;
    static constexpr std::uint8_t kGroup = 12;

    // Close with no operation (0x40) unless told otherwise: the code a close has always
    // gone out with. An echo may carry any code: op and tcc then hold values beyond the
    // named ones.
    Op op = Op::NUL;
    Tcc tcc = Tcc::CLOSE;
    bool bClear = false;
    bool bQueue = false;  // obsolete in IEEE 1815-2012; never sent
    std::uint8_t byCount = 1;
    std::uint32_t dwOnMs = 0;
    std::uint32_t dwOffMs = 0;
    std::uint8_t byStatus = STATUS_SUCCESS;

    std::uint8_t Code() const;
    // The operation and trip/close code are among the named ones and the queue bit is clear.
    bool IsKnownCode() const;
    bool operator==(const Crob&) const = default;
};
void Write(Octets& out, const Crob& crob);
// Any control code is read as it stands (Code() gives it back octet for octet).
std::optional<Crob> ReadCrob(std::span<const std::uint8_t> data, std::size_t nPos);

// The analog output block (41.1 to 41.4): a value in the variation's form, then the status.
struct AnalogOutput {
    static constexpr std::uint8_t kGroup = 41;
    std::uint8_t byVar = 2;  // 1: 32-bit, 2: 16-bit, 3: float, 4: double
    double dValue = 0;       // integers exactly; a float as its 32-bit value
    std::uint8_t byStatus = STATUS_SUCCESS;
    bool operator==(const AnalogOutput&) const = default;
};
// Octets of the block of this variation, or 0 for none of 41.1 to 41.4.
int AnalogOutputSize(std::uint8_t byVar);
// Whether the value goes in the variation as the operator wrote it: an integer within the
// variation's range, or for 41.3 and 41.4 a value within the range with no more significant
// digits than the float holds (7 and 15). dMin and dMax give the range.
bool AnalogOutputFits(std::uint8_t byVar, double dValue);
void AnalogOutputRange(std::uint8_t byVar, double& dMin, double& dMax);
// The value as the operator would write it: an integer plainly, a float in the fewest
// digits that the variation gives back the same ("12.5", "0.1").
std::string AnalogOutputText(std::uint8_t byVar, double dValue);
void Write(Octets& out, const AnalogOutput& block);
std::optional<AnalogOutput> ReadAnalogOutput(std::span<const std::uint8_t> data, std::size_t nPos,
                                              std::uint8_t byVar);

// Little-endian fields.
void PutU16(Octets& out, std::uint16_t w);
void PutU32(Octets& out, std::uint32_t dw);
std::uint32_t GetU(std::span<const std::uint8_t> data, std::size_t nPos, int nOctets);

}  // namespace obj
