/*
 * Turns user-data hex into a complete link frame as hex, and takes a frame back to its user data.
 */
#include "support/Frames.h"

#include <algorithm>

#include "proto/LinkFrame.h"
#include "support/Hex.h"

std::string FrameHex(std::uint8_t byCtrl, int nDest, int nSrc, const std::string& userDataHex)
{
    const std::vector<std::uint8_t> data = FromHex(userDataHex);
    std::uint8_t frame[dl::kMaxFrameSize];
    const int n = BuildLinkFrame(byCtrl, nDest, nSrc, data.data(), static_cast<int>(data.size()), frame);
    return ToHex(std::vector<std::uint8_t>(frame, frame + n));
}

std::vector<std::uint8_t> FrameUserData(const std::vector<std::uint8_t>& frame)
{
    std::vector<std::uint8_t> data;
    // After the header, data runs in blocks of up to 16 octets, each followed by a 2-octet CRC.
    // With 20 user octets, one block of 16 is taken, 2 are skipped, then 4 are taken, ending 2
    // short of the frame's end.
    for (std::size_t nPos = dl::kHeaderSize; nPos + 2 < frame.size(); nPos += 18)
        data.insert(data.end(), frame.begin() + static_cast<long>(nPos),
                    frame.begin() + static_cast<long>(std::min(nPos + 16, frame.size() - 2)));
    return data;
}
