/*
 * Records each tap record as pcapng packets in a file, with every public method holding m_mx. Open
 * resets the counters and calls OpenFile, which writes the section header and one interface block
 * per named port. OnRecord turns a record into one or more packets, with comments taken from the
 * stream decoder, and starts the next ring file once the size limit is passed. Flush and CloseFile
 * push the written octets through to the disk. A failed write closes the file and reports through
 * the OnError callback, and OnRecord then does nothing until Open is called again.
 */
#include "record/Recorder.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "record/Pcapng.h"

using qdec::Direction;
using qdec::LineRecord;
using qdec::RecordKind;

CPcapngRecorder::~CPcapngRecorder() { Close(); }

bool CPcapngRecorder::Open(const RecordingOptions& options, std::string& reason)
{
    std::lock_guard lock(m_mx);
    // Options, counters, ring list and decoder all restart, so file numbers count from 1 again.
    if (m_pFile != nullptr) {
        reason = "a recording is already running";
        return false;
    }
    m_Options = options;
    m_nFileNumber = 0;
    m_nPackets = 0;
    m_RingFiles.clear();
    m_Decoder.Reset();
    return OpenFile(reason);
}

void CPcapngRecorder::OnError(std::function<void(const std::string&)> callback)
{
    std::lock_guard lock(m_mx);
    m_OnError = std::move(callback);
}

bool CPcapngRecorder::IsOpen() const
{
    std::lock_guard lock(m_mx);
    return m_pFile != nullptr;
}

std::uint64_t CPcapngRecorder::Packets() const
{
    std::lock_guard lock(m_mx);
    return m_nPackets;
}

std::string CPcapngRecorder::CurrentPath() const
{
    std::lock_guard lock(m_mx);
    return m_CurrentPath;
}

// A dot before the last slash is no suffix: "/tmp/a.b/trace" becomes "/tmp/a.b/trace_00001_" plus
// the local time and ".pcapng". The time has whole seconds only, so names differ through the file
// number.
std::string CPcapngRecorder::RingPath(std::int64_t tWallUs) const
{
    // As dumpcap names its ring: prefix_NNNNN_YYYYmmddHHMMSS.suffix
    const std::string& path = m_Options.Path;
    const std::size_t nSlash = path.find_last_of('/');
    const std::size_t nDot = path.find_last_of('.');
    const bool bSuffix = nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash);
    const std::string prefix = bSuffix ? path.substr(0, nDot) : path;
    const std::string suffix = bSuffix ? path.substr(nDot) : ".pcapng";
    const std::time_t t = static_cast<std::time_t>(tWallUs / 1'000'000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char middle[48];
    std::snprintf(middle, sizeof middle, "_%05d_%04d%02d%02d%02d%02d%02d", m_nFileNumber, tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return prefix + middle + suffix;
}

bool CPcapngRecorder::OpenFile(std::string& reason)
{
    // Incremented before RingPath reads it, so the first file is numbered 00001.
    ++m_nFileNumber;
    const bool bRing = m_Options.nMaxMb > 0;
    m_CurrentPath = bRing ? RingPath(static_cast<std::int64_t>(std::time(nullptr)) * 1'000'000) : m_Options.Path;
    m_pFile = std::fopen(m_CurrentPath.c_str(), "wb");
    if (m_pFile == nullptr) {
        reason = m_CurrentPath + ": " + std::strerror(errno);
        return false;
    }
    m_nFileOctets = 0;
    bool bOk = Write(pcapng::SectionHeader(std::string("Quelt ") + QUELT_VERSION));
    int nInterfaces = 0;
    for (int nPort = 0; nPort < 2 && bOk; ++nPort) {
        // Ids follow the order of the interface blocks. If only port 1 has a name, it gets id 0
        // and port 0 keeps -1, which OnRecord skips.
        m_nInterface[nPort] = m_Options.Names[nPort].empty() ? -1 : nInterfaces++;
        if (m_nInterface[nPort] >= 0)
            bOk = Write(pcapng::InterfaceDescription(m_Options.Names[nPort], m_Options.Descriptions[nPort]));
    }
    // Flushing here shows a failed header write now rather than at the first Flush.
    if (!bOk || std::fflush(m_pFile) != 0) {
        reason = m_CurrentPath + ": " + std::strerror(errno);
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return false;
    }
    if (bRing) {
        m_RingFiles.push_back(m_CurrentPath);
        // The oldest file is deleted once the list holds more than nFiles; 0 keeps every file. The
        // list only knows the files made since Open.
        while (m_Options.nFiles > 0 && static_cast<int>(m_RingFiles.size()) > m_Options.nFiles) {
            std::remove(m_RingFiles.front().c_str());
            m_RingFiles.pop_front();
        }
    }
    return true;
}

bool CPcapngRecorder::Write(const std::vector<std::uint8_t>& block)
{
    if (std::fwrite(block.data(), 1, block.size(), m_pFile) != block.size())
        return false;
    m_nFileOctets += block.size();
    return true;
}

void CPcapngRecorder::Fail(const std::string& reason)
{
    // Runs with m_mx held, so a callback that calls back into this recorder would lock it a second
    // time.
    std::fclose(m_pFile);  // the error is said already
    m_pFile = nullptr;
    if (m_OnError)
        m_OnError(reason);
}

void CPcapngRecorder::OnRecord(const LineRecord& record)
{
    std::lock_guard lock(m_mx);
    // Folds any port number to 0 or 1.
    const int nInterface = m_nInterface[record.nPort & 1];
    if (m_pFile == nullptr || nInterface < 0)
        return;
    const qdec::FrameDescription d = m_Decoder.Describe(record);
    std::vector<std::string> comments;
    std::uint16_t wUdpPort = pcapng::kDnp3Port;
    switch (record.kind) {
    case RecordKind::Frame:
        if (d.CrcText != "ok")
            comments.push_back("CRC failure: " + d.CrcText);
        break;
    case RecordKind::Noise:
        comments.push_back("noise: " + std::to_string(record.Octets.size()) + " octets between frames");
        wUdpPort = pcapng::kOtherPort;
        break;
    case RecordKind::Truncated:
        comments.push_back(d.Items.back().Text);  // "frame cut short: 12 of 18 octets"
        wUdpPort = pcapng::kOtherPort;
        break;
    case RecordKind::Lost:
    case RecordKind::Gap:
        comments.push_back(d.Items.back().Text);
        wUdpPort = pcapng::kOtherPort;
        break;
    }
    const bool bSent = record.dir == Direction::Sent;
    // A sent record came from the master exactly when we are the master. With bMaster false, a
    // Sent record goes out from the RTU's address.
    const bool bFromMaster = bSent == m_Options.bMaster;
    // A record longer than a packet holds goes as several, the comments with the first.
    const std::size_t nOctets = record.Octets.size();
    // nAt == 0 makes an empty record still give one packet. 70,000 octets give packets at 0 and
    // 65,493; the second carries 4,507.
    for (std::size_t nAt = 0; nAt == 0 || nAt < nOctets; nAt += pcapng::kMaxPayload) {
        const std::vector<std::uint8_t> packet = pcapng::UdpPacket(record.nPort, bFromMaster, wUdpPort,
                                                                   record.Octets.data() + nAt, nOctets - nAt);
        const std::vector<std::uint8_t> block =
            pcapng::EnhancedPacket(static_cast<std::uint32_t>(nInterface), record.tWallUs, packet,
                                   bSent ? pcapng::kOutbound : pcapng::kInbound, nAt == 0 ? comments : std::vector<std::string>{});
        if (!Write(block)) {
            Fail(m_CurrentPath + ": " + std::strerror(errno));
            return;
        }
        ++m_nPackets;
    }
    // Checked only after the whole record, so a file can pass the limit by up to one record. One
    // MB here is 1,000,000 octets.
    if (m_Options.nMaxMb > 0 && m_nFileOctets >= static_cast<std::uint64_t>(m_Options.nMaxMb) * 1'000'000) {
        std::string reason;
        // CloseFile has already cleared m_pFile. If it fails, no new file is opened and the
        // recording stops.
        if (!CloseFile(reason) || !OpenFile(reason)) {
            m_pFile = nullptr;
            if (m_OnError)
                m_OnError(reason);
        }
    }
}

// The tap calls this at least once a second: what was written reaches the disk itself, not
// only the kernel's cache, so that a power cut loses at most that second.
void CPcapngRecorder::Flush()
{
    std::lock_guard lock(m_mx);
    // fsync is called only if fflush succeeded.
    if (m_pFile != nullptr && (std::fflush(m_pFile) != 0 || ::fsync(::fileno(m_pFile)) != 0))
        Fail(m_CurrentPath + ": " + std::strerror(errno));
}

void CPcapngRecorder::Close()
{
    std::lock_guard lock(m_mx);
    if (m_pFile == nullptr)
        return;
    std::string reason;
    if (!CloseFile(reason) && m_OnError)
        m_OnError(reason);
}

// What stdio still buffers is written at fclose: a full disk shows there, and only there.
bool CPcapngRecorder::CloseFile(std::string& reason)
{
    const bool bOk = std::fflush(m_pFile) == 0 && ::fsync(::fileno(m_pFile)) == 0;
    // Kept because fclose may overwrite errno. The reason names the fflush or fsync error when one
    // failed, else the error fclose set.
    const int nError = errno;
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (bOk && bClosed)
        return true;
    reason = m_CurrentPath + ": " + std::strerror(bOk ? errno : nError);
    return false;
}
