#pragma once
// What quelt-decode reads, turned into line records: pcap and pcapng (Quelt's recordings,
// others' DNP3 over UDP or TCP port 20000, serial captures of linktype 250), Quelt's
// capture files (traffic-window text, "=> ", "R> ", "<= " lines) and plain hex.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "decode/Record.h"

namespace qdec {

enum class InputKind { Pcap, Capture, Hex };

struct ReadOptions {
    std::vector<unsigned> Ports{20000};  // DNP3's over UDP and TCP
};

// The kind of the content, by its first octets.
InputKind DetectInput(const std::string& content);

// Every record the content holds, in order. False with a one-line reason when the content
// cannot be read as its kind; what was read before the fault is kept. True with a reason
// when it could be read but holds nothing to decode (no DNP3, an unknown linktype).
bool ReadRecords(const std::string& content, std::vector<LineRecord>& records, std::string& reason,
                 const ReadOptions& options = {});

using RecordSink = std::function<void(LineRecord&&)>;
// The same from an open file (a pipe too), each record handed to the sink as it is read:
// a pcap or pcapng capture packet by packet, so that memory does not grow with it; text
// inputs (capture files, hex) whole. The file stays open.
bool ReadStream(std::FILE* pFile, const RecordSink& sink, std::string& reason, const ReadOptions& options = {});

}  // namespace qdec
