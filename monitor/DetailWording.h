#pragma once
// The analysis window's detail tree in one language per line: the Chinese label first,
// then the decoder's line, in the protocol's own terms, in parentheses:
// "应用层 读 (application C0 FIR FIN seq 0  READ (1))", "对象 遥测 (30.2 ...)", "点 3 (value 12)".
#include <string>
#include <vector>

#include "decode/Frame.h"

// One line per item of the description, in its order.
std::vector<std::string> DetailLines(const qdec::FrameDescription& d);
