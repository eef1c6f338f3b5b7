/*
 * Writes the records through the same pcapng recorder the program uses, naming the two ports COM1
 * and COM2.
 */
#include "support/Recordings.h"

#include <gtest/gtest.h>

#include "record/Recorder.h"

void WriteRecording(const std::string& path, const std::vector<qdec::LineRecord>& records)
{
    RecordingOptions options;
    options.Path = path;
    options.Names[0] = "COM1";
    options.Names[1] = "COM2";
    CPcapngRecorder recorder;
    std::string reason;
    if (!recorder.Open(options, reason)) {
        // An open that fails is a non-fatal test failure with its reason, and nothing is written.
        ADD_FAILURE() << reason;
        return;
    }
    for (const qdec::LineRecord& record : records)
        recorder.OnRecord(record);
    recorder.Close();
}
