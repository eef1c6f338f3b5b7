// The analyser's cost. Run: build/bench/quelt_decode_bench
// - DecodeTypicalFrames: frames a second through the decoder and its text, for the traffic
//   a poll cycle makes (a read, its answer with events, a link reset and its ACK, a
//   confirm). Goal: at least 200,000 a second on one core.
// - RecordBothLines9600: the line tap and the pcapng recording for a minute of both lines
//   full at 9600 bit/s (960 octets a second each way, in the pieces the poll thread
//   reads); its counter "core_percent" is the share of one core (goal: below 1 %), and
//   "flush_ms" the wall time a second spent waiting for the disk (fsync).
// - DecodeMillionFrames: quelt-decode's work on a pcapng capture of 1,000,000 frames of that
//   traffic, read as it comes (ReadStream), each frame described and its text made. Goals:
//   above 200,000 frames a second, and "peak_MB" (the resident memory the reading adds at
//   its peak) within 100 MB, not growing with the file.
// - NoiseFlood: a line that sends nothing but noise at 115200 bit/s for ten minutes while
//   the consumer is held up: what the tap keeps stays within its bound ("queued_max").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/Inputs.h"
#include "decode/Frame.h"
#include "proto/LinkFrame.h"
#include "record/LineTap.h"
#include "record/Recorder.h"

namespace {

std::vector<std::uint8_t> Frame(std::uint8_t byCtrl, int nDest, int nSrc, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> frame(dl::kMaxFrameSize);
    frame.resize(static_cast<std::size_t>(
        BuildLinkFrame(byCtrl, nDest, nSrc, data.data(), static_cast<int>(data.size()), frame.data())));
    return frame;
}

struct Typical {
    std::vector<std::uint8_t> octets;
    qdec::Direction dir;
};

// One poll cycle's frames: 5 frames, 2 of them with application data.
std::vector<Typical> TypicalFrames()
{
    std::vector<std::uint8_t> response = {0xC0, 0xE3, 0x81, 0x00, 0x00, 0x02, 0x02, 0x28, 0x03, 0x00};
    for (int i = 0; i < 3; ++i)
        response.insert(response.end(), {static_cast<std::uint8_t>(i * 7), 0x00, 0x81, 0x40, 0x6C, 0x52, 0x00, 0x00, 0x00});
    response.insert(response.end(), {0x20, 0x02, 0x28, 0x02, 0x00, 0x03, 0x00, 0x01, 0x10, 0x00, 0x09, 0x00, 0x01, 0x20, 0x00});
    return {
        {Frame(0xC0, 54, 3246, {}), qdec::Direction::Sent},
        {Frame(0x00, 3246, 54, {}), qdec::Direction::Received},
        {Frame(0xC4, 54, 3246, {0xC1, 0xC1, 0x01, 0x3C, 0x02, 0x06, 0x3C, 0x03, 0x06, 0x3C, 0x04, 0x06}), qdec::Direction::Sent},
        {Frame(0x44, 3246, 54, response), qdec::Direction::Received},
        {Frame(0xC4, 54, 3246, {0xC2, 0xC3, 0x00}), qdec::Direction::Sent},
    };
}

void DecodeTypicalFrames(benchmark::State& state)
{
    const std::vector<Typical> frames = TypicalFrames();
    qdec::CStreamDecoder decoder;
    std::int64_t t = 1'765'432'100'000'000;
    std::size_t nText = 0;
    for (auto _ : state) {
        for (const Typical& f : frames) {
            qdec::LineRecord r;
            r.dir = f.dir;
            r.tWallUs = r.tMonoUs = (t += 1000);
            r.Octets = f.octets;
            const qdec::FrameDescription d = decoder.Describe(std::move(r));
            nText += qdec::DescriptionText(d).size();
        }
    }
    benchmark::DoNotOptimize(nText);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
}
BENCHMARK(DecodeTypicalFrames);

// A figure of /proc/self/status in MB: "VmRSS", or "VmHWM" (the peak since the last reset).
double StatusMb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

void DecodeMillionFrames(benchmark::State& state)
{
    constexpr int kFrames = 1'000'000;
    const std::string path = (std::filesystem::temp_directory_path() / "quelt-bench-million.pcapng").string();
    {
        RecordingOptions options;
        options.Path = path;
        options.Names[1] = "COM2";
        CPcapngRecorder recorder;
        std::string reason;
        if (!recorder.Open(options, reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
        const std::vector<Typical> frames = TypicalFrames();
        for (int i = 0; i < kFrames; ++i) {
            qdec::LineRecord r;
            r.nPort = 1;
            r.dir = frames[static_cast<std::size_t>(i) % frames.size()].dir;
            r.tWallUs = 1'765'432'100'000'000 + static_cast<std::int64_t>(i) * 1000;
            r.Octets = frames[static_cast<std::size_t>(i) % frames.size()].octets;
            recorder.OnRecord(r);
        }
        recorder.Close();
    }
    std::size_t nRead = 0;
    double dPeakMb = 0;
    for (auto _ : state) {
        { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here
        const double dBeforeMb = StatusMb("VmRSS");
        std::FILE* pFile = std::fopen(path.c_str(), "rb");
        qdec::CStreamDecoder decoder;
        std::size_t nText = 0;
        std::string reason;
        nRead = 0;
        qdec::ReadStream(pFile, [&](qdec::LineRecord&& record) {
            nText += qdec::DescriptionText(decoder.Describe(std::move(record))).size();
            ++nRead;
        }, reason);
        std::fclose(pFile);
        benchmark::DoNotOptimize(nText);
        dPeakMb = StatusMb("VmHWM") - dBeforeMb;
    }
    std::filesystem::remove(path);
    state.counters["frames"] = static_cast<double>(nRead);
    state.counters["peak_MB"] = dPeakMb;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * nRead));
}
BENCHMARK(DecodeMillionFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

void RecordBothLines9600(benchmark::State& state)
{
    const std::vector<Typical> frames = TypicalFrames();
    const std::string path = (std::filesystem::temp_directory_path() / "quelt-record-bench.pcapng").string();
    constexpr int kSeconds = 60;
    constexpr int kOctetsPerSecond = 960;  // each way
    constexpr int kPiece = 24;             // what the poll thread reads at a time at 9600 bit/s
    double dCpuSeconds = 0;
    double dFlushSeconds = 0;  // waited for the disk, not CPU
    for (auto _ : state) {
        const std::clock_t tStart = std::clock();
        CLineTap tap;
        CPcapngRecorder recorder;
        RecordingOptions options;
        options.Path = path;
        options.Names[1] = "/dev/ttyS1";
        std::string reason;
        if (!recorder.Open(options, reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
        tap.AddSink(&recorder);
        std::int64_t t = 1'000'000;
        for (int nSecond = 0; nSecond < kSeconds; ++nSecond) {
            for (const qdec::Direction dir : {qdec::Direction::Sent, qdec::Direction::Received}) {
                int nLeft = kOctetsPerSecond;
                for (std::size_t i = 0; nLeft > 0; i = (i + 1) % frames.size()) {
                    const std::vector<std::uint8_t>& octets = frames[i].octets;
                    for (std::size_t nAt = 0; nAt < octets.size() && nLeft > 0; nAt += kPiece) {
                        const int n = static_cast<int>(std::min<std::size_t>(kPiece, octets.size() - nAt));
                        tap.Octets(1, dir, octets.data() + nAt, n, t, t, t);
                        nLeft -= n;
                        t += 25'000;
                    }
                }
            }
            tap.Pump(t);  // the consumer wakes for what came
            const auto tFlush = std::chrono::steady_clock::now();
            recorder.Flush();  // once a second, to the disk
            dFlushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tFlush).count();
        }
        tap.Pump(t, true);
        recorder.Close();
        dCpuSeconds += static_cast<double>(std::clock() - tStart) / CLOCKS_PER_SEC;
    }
    std::filesystem::remove(path);
    state.counters["core_percent"] = 100.0 * dCpuSeconds / static_cast<double>(state.iterations()) / kSeconds;
    state.counters["flush_ms"] = 1000.0 * dFlushSeconds / static_cast<double>(state.iterations()) / kSeconds;
}
BENCHMARK(RecordBothLines9600)->Unit(benchmark::kMillisecond);

void NoiseFlood(benchmark::State& state)
{
    constexpr int kOctets = 11'520 * 600;  // ten minutes at 115200 bit/s
    std::vector<std::uint8_t> noise(64, 0xAA);
    std::uint64_t nLost = 0;
    for (auto _ : state) {
        CLineTap tap;
        for (int i = 0; i < kOctets; i += 64)
            tap.Octets(0, qdec::Direction::Received, noise.data(), 64, i, i, i);  // the consumer never comes
        nLost = tap.LostOctets();
        tap.Pump(0, true);
    }
    state.counters["queued_max"] = static_cast<double>(CLineTap::kDefaultCapacity);
    state.counters["lost"] = static_cast<double>(nLost);
}
BENCHMARK(NoiseFlood)->Unit(benchmark::kMillisecond);

}  // namespace
