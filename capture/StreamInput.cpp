// Reading a file as it comes: its kind is told from the first octets, which are then read
// again, ahead of the rest, through a stream of their own (a pipe cannot go back).
#include <cerrno>
#include <cstring>
#include <string>

#include "capture/InputsInternal.h"

namespace qdec {

namespace {

constexpr std::size_t kSniffSize = 65536;

// The first octets, then the rest of the file.
struct Resumed {
    std::string Head;
    std::size_t nAt = 0;
    std::FILE* pRest = nullptr;
};

ssize_t ReadResumed(void* pCookie, char* pBuffer, std::size_t nSize)
{
    auto* pResumed = static_cast<Resumed*>(pCookie);
    if (pResumed->nAt < pResumed->Head.size()) {
        const std::size_t n = std::min(nSize, pResumed->Head.size() - pResumed->nAt);
        std::memcpy(pBuffer, pResumed->Head.data() + pResumed->nAt, n);
        pResumed->nAt += n;
        return static_cast<ssize_t>(n);
    }
    const std::size_t n = std::fread(pBuffer, 1, nSize, pResumed->pRest);
    return n == 0 && std::ferror(pResumed->pRest) != 0 ? -1 : static_cast<ssize_t>(n);
}

int CloseResumed(void* pCookie)
{
    delete static_cast<Resumed*>(pCookie);  // the file itself is the caller's
    return 0;
}

bool ReadUpTo(std::FILE* pFile, std::string& content, std::size_t nMax)
{
    char buffer[65536];
    while (content.size() < nMax) {
        const std::size_t n = std::fread(buffer, 1, std::min(sizeof buffer, nMax - content.size()), pFile);
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    return std::ferror(pFile) == 0;
}

}  // namespace

bool ReadStream(std::FILE* pFile, const RecordSink& sink, std::string& reason, const ReadOptions& options)
{
    std::string head;
    if (!ReadUpTo(pFile, head, kSniffSize)) {
        reason = std::strerror(errno);
        return false;
    }
    if (head.empty()) {
        reason = "empty";
        return false;
    }
    if (DetectInput(head) == InputKind::Pcap) {
        auto* pResumed = new Resumed{std::move(head), 0, pFile};
        std::FILE* pCapture = fopencookie(pResumed, "rb", {ReadResumed, nullptr, nullptr, CloseResumed});
        if (pCapture == nullptr) {
            delete pResumed;
            reason = std::strerror(errno);
            return false;
        }
        return ReadPcapFile(pCapture, sink, reason, options);
    }
    // Text is read whole: a line may pair with the next, and such files are small.
    if (!ReadUpTo(pFile, head, std::string::npos)) {
        reason = std::strerror(errno);
        return false;
    }
    std::vector<LineRecord> records;
    const bool bRead = ReadRecords(head, records, reason, options);
    for (LineRecord& record : records)
        sink(std::move(record));
    return bRead;
}

}  // namespace qdec
