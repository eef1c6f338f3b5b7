#pragma once
// A request in the operator's few words: "读 30.5", "读 类1 类2 类3".
#include <cstdint>
#include <span>
#include <string>

// A request fragment (control, function, objects) as "读 30.5".
std::string RequestText(std::span<const std::uint8_t> fragment);
