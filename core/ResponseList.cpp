/*
 * Carries response elements from the poll thread to the GUI: push at the back, pop from the front
 * and clear, each under g_csResponseList.
 */
#include "core/ResponseList.h"

#include <mutex>

#include "core/Locks.h"

std::deque<ResponseElement> g_ResponseList;

void PushResponse(ResponseElement element)
{
    std::lock_guard lock(g_csResponseList);
    g_ResponseList.push_back(std::move(element));
}

bool PopResponse(ResponseElement& element)
{
    std::lock_guard lock(g_csResponseList);
    if (g_ResponseList.empty())
        return false;
    // Moved out before the pop, so the element's buffer goes to the caller rather than being
    // copied.
    element = std::move(g_ResponseList.front());
    g_ResponseList.pop_front();
    return true;
}

void ClearResponses()
{
    std::lock_guard lock(g_csResponseList);
    g_ResponseList.clear();
}

ResponseElement ToResponseElement(const std::uint8_t* pFragment, int nLength)
{
    ResponseElement element(pFragment, pFragment + nLength);
    // Example: a 300-octet fragment (0x12C) gets 0x2C in octet 0 and 0x01 in octet 1.
    element[0] = static_cast<std::uint8_t>(nLength & 0xFF);
    element[1] = static_cast<std::uint8_t>(nLength >> 8);
    return element;
}
