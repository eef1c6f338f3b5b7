/*
 * Formats octets as hex and wraps an application body in a one-fragment request.
 */
#include "conform/CheckKit.h"

#include <algorithm>

#include "proto/AppControl.h"

std::string HexOctet(std::uint8_t by)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[by >> 4], kDigits[by & 0x0F]};
}

std::vector<std::uint8_t> AppRequest(std::uint8_t bySeq, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> request(body.size() + 1);
    // Masking with ac::SEQ keeps a larger bySeq from spilling into the FIR and FIN bits.
    request[0] = static_cast<std::uint8_t>(ac::FIR | ac::FIN | (bySeq & ac::SEQ));
    std::copy(body.begin(), body.end(), request.begin() + 1);
    return request;
}
