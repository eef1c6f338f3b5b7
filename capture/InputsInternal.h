#pragma once
// The readers behind ReadRecords, one per kind of input.
#include <cstdio>
#include <string>
#include <vector>

#include "capture/Inputs.h"

namespace qdec {

// Reads the capture packet by packet and closes the file.
bool ReadPcapFile(std::FILE* pFile, const RecordSink& sink, std::string& reason, const ReadOptions& options);
bool ReadPcap(const std::string& content, std::vector<LineRecord>& records, std::string& reason,
              const ReadOptions& options);
bool ReadCapture(const std::string& content, std::vector<LineRecord>& records, std::string& reason);
bool ReadHex(const std::string& content, std::vector<LineRecord>& records, std::string& reason);
// Frames from the master (DIR set) are "sent", the others "received".
void SetDirectionByDirBit(LineRecord& record);

}  // namespace qdec
