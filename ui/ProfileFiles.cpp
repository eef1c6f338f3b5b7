/*
 * Writes and reads station profiles as text files through POSIX calls. Each failure returns false
 * with a reason prefixed by a path. The text itself comes from ProfileText and is parsed by
 * ParseProfile.
 */
#include "ui/StationProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Translate.h"

using lang::translate;

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;  // a profile is a page of text; more is not one

std::string SystemReason(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

bool SaveProfile(const std::string& path, const StationProfile& profile, std::string& error)
{
    // Written beside the old file and put in its place, so that a failed write leaves the old.
    const std::string temporary = path + ".tmp";
    const std::string text = ProfileText(profile);
    // O_TRUNC discards any earlier temporary of the same name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemReason(temporary);
        return false;
    }
    std::size_t nDone = 0;
    while (nDone < text.size()) {
        const ssize_t n = ::write(fd, text.data() + nDone, text.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop rather than repeating for ever; nDone then falls
        // short, and the save fails.
        if (n <= 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    // fsync runs before the rename, so the data reaches the disk before the old file is replaced.
    const bool bWritten = nDone == text.size() && ::fsync(fd) == 0;
    error = bWritten ? std::string() : SystemReason(path);
    // A close failure is reported only when the writing had succeeded, so the first reason is
    // kept.
    if (::close(fd) != 0 && bWritten)
        error = SystemReason(path);
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = SystemReason(path);
    if (!error.empty())
        ::unlink(temporary.c_str());
    return error.empty();
}

bool LoadProfile(const std::string& path, StationProfile& profile, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemReason(path);
        return false;
    }
    struct stat st{};
    // Directories and other non-regular files are refused before any read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": " + translate("CaptureFile", "不是普通文件");
        return false;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemReason(path);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each block, so at most one 8192-byte buffer past the limit is
        // read before the file is refused.
        if (text.size() > kMaxFileBytes) {
            ::close(fd);
            error = path + ": " + lang::Fill(translate("StationProfile", "文件超过 %1 字节, 不是站点配置"), kMaxFileBytes);
            return false;
        }
    }
    ::close(fd);
    if (!ParseProfile(text, profile, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
