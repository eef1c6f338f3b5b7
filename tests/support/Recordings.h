#pragma once
// Recordings made in tests as Quelt makes them.
#include <string>
#include <vector>

#include "decode/Record.h"

// A pcapng recording of these records, on COM1 and COM2 as their ports say.
void WriteRecording(const std::string& path, const std::vector<qdec::LineRecord>& records);
