/*
 * Builds a plain-text report of one RTU slot's point image, with sections separated by CRLF. It
 * lists the address, then the binary inputs as 0/1 digits in groups of eight, the relay status,
 * the analog values with their signs, the setpoint values and the counter values. Each header
 * prints the slot's stated count, while the points listed are clamped to the image's capacity. The
 * relay and setpoint sections appear only when their maps hold entries.
 */
#include "response/ResultText.h"

#include <algorithm>
#include <charconv>

#include "proto/Objects.h"

namespace {

// Appends n in decimal, zero-padded to nWidth digits (more digits when it needs them).
void AppendNumber(std::string& text, long long n, int nWidth)
{
    // The 24 characters hold any long long in decimal, sign included. to_chars writes no
    // terminator, so end marks one past the last digit. For example, 7 at width 3 gives "007", and
    // 1234 at width 2 gives "1234".
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const int nDigits = static_cast<int>(end - digits);
    if (nDigits < nWidth)
        text.append(static_cast<std::size_t>(nWidth - nDigits), '0');
    text.append(digits, end);
}

// Keeps every listing loop inside the point arrays: a stated count above kPointCapacity lists only
// kPointCapacity points, and a negative count lists none.
int Shown(int nCount) { return std::clamp(nCount, 0, kPointCapacity); }


}  // namespace

std::string BuildResultText(int nRtuAddress, const RtuPointTable& slot)
{
    const int nYX = Shown(slot.nYXNum);
    const int nYC = Shown(slot.nYCNum);
    const int nYM = Shown(slot.nYMNum);
    std::string text;
    text.reserve(128 + static_cast<std::size_t>(nYX) * 2 + static_cast<std::size_t>(nYC) * 13 +
                 static_cast<std::size_t>(nYM) * 16);

    text += "RTUID=";
    AppendNumber(text, nRtuAddress, 0);
    text += "\r\nYX Point Number=";
    AppendNumber(text, slot.nYXNum, 0);
    text += "\r\n";
    for (int i = 0; i < nYX; ++i) {
        // Every eighth point opens a group named by its two-digit number. Ten points give "G00="
        // with eight digits, then " G01=" with two.
        if (i % 8 == 0) {
            if (i > 0)
                text += ' ';
            text += 'G';
            AppendNumber(text, i / 8, 2);
            text += '=';
        }
        // Only bit 0 of the stored state is shown.
        text += (slot.pYX[i].byState & 1) != 0 ? '1' : '0';
    }
    // The outputs' status, when the RTU reported any: after the inputs they act on.
    if (!slot.Outputs.Relays.empty()) {
        text += "\r\n遥控状态 Point Number=";
        AppendNumber(text, static_cast<long long>(slot.Outputs.Relays.size()), 0);
        text += "\r\n";
        for (const auto& [nPoint, byFlags] : slot.Outputs.Relays) {
            text += 'P';
            AppendNumber(text, nPoint, 3);
            // Bit 7 of the flag octet stored for the relay gives its state.
            text += (byFlags & 0x80) != 0 ? "=1 " : "=0 ";
        }
    }

    text += "\r\nYC Point Number=";
    AppendNumber(text, slot.nYCNum, 0);
    text += "\r\n";
    for (int i = 0; i < nYC; ++i) {
        const int v = slot.pYC[i].nValue;  // widened first: -32768 prints as 32768
        text += 'P';
        AppendNumber(text, i, 3);
        // The sign is written apart from the magnitude, which is padded to five digits: -42 gives
        // "=-00042" and 7 gives "=+00007".
        text += v >= 0 ? "=+" : "=-";
        AppendNumber(text, v >= 0 ? v : -v, 5);
        text += ' ';
    }

    if (!slot.Outputs.Setpoints.empty()) {
        text += "\r\n遥调状态 Point Number=";
        AppendNumber(text, static_cast<long long>(slot.Outputs.Setpoints.size()), 0);
        text += "\r\n";
        for (const auto& [nPoint, setpoint] : slot.Outputs.Setpoints) {
            text += 'P';
            AppendNumber(text, nPoint, 3);
            text += '=';
            text += obj::AnalogOutputText(setpoint.byVar, setpoint.dValue);
            text += ' ';
        }
    }

    text += "\r\nYM Point Number=";
    AppendNumber(text, slot.nYMNum, 0);
    text += "\r\n";
    for (int i = 0; i < nYM; ++i) {
        text += 'P';
        // Counter indexes are padded to two digits, so from 100 on they take three.
        AppendNumber(text, i, 2);
        text += '=';
        AppendNumber(text, slot.pYM[i].dwValue, 0);
        text += ' ';
    }
    text += "\r\n\r\n";
    return text;
}
