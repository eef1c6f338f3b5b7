#pragma once
// The operator's words for the protocol's codes, in the chosen language: function names,
// IIN bits, object groups, class objects.
#include <cstdint>
#include <string>

// A function's name for the operator by its protocol name ("READ" → "读"); unknown ones as
// they are.
const char* OperatorName(const char* pszProtocol);
// The IIN bits set, by their short names ("需要对时 设备重启"); IIN1 in the high octet.
std::string IinNamesText(std::uint16_t wIin);
// An object group's name ("遥测" for 30); empty for a group without one.
const char* GroupName(int nGroup);
// An object summary with the class objects named: "60.2 60.3" → "类1 类2".
std::string ObjectsText(const std::string& summary);
// What an IIN bit means for the operator, numbered as object 80.1 numbers them (IIN1.0 is
// 0, IIN2.0 is 8): "RTU不支持该对象(IIN2.1)"; empty for the bits without a meaning here.
std::string IinMeaning(int nBit);
