#pragma once
// What the RTU's internal indications tell the operator: why a request failed (IIN2.0 to
// 2.2), that events were lost (2.3), an operation already running (2.4), a corrupt
// configuration (2.5), local control (1.5), device trouble (1.6), that it restarted (1.7,
// asked or not) and, in manual mode, that the RTU asks for the time (1.4). Each is said once when it appears; a bit that stays set
// is said again only after a response without it.
#include <cstdint>
#include <vector>

class CIinWatch {
public:
    // The bits of this response's IIN to say now, numbered as object 80.1 numbers them
    // (IIN1.0 is 0, IIN2.0 is 8).
    std::vector<int> OnResponse(std::uint8_t byIin1, std::uint8_t byIin2, bool bManual);

private:
    std::uint16_t m_wSaid = 0;  // the bits said and still set, IIN1 in the high octet
};

// Why the RTU refused a request: the first of IIN2.0 to 2.5 set, 2.3 (its event buffer)
// aside, so numbered; -1 when none.
int IinRefusalBit(std::uint8_t byIin2);
