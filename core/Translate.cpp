/*
 * Returns each text in the installed language. translate reads the lookup pointer without taking
 * the lock, then, under the mutex, asks the lookup once per (context, source) pair and stores the
 * answer in a map, so later calls return that same stored string. InstallLookup swaps the lookup
 * and empties the map.
 */
#include "core/Translate.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace lang {

namespace {

std::atomic<Lookup> g_Lookup{nullptr};
std::mutex g_mxAnswers;
// Each text's answer, kept for the run so that the pointers handed out stay valid.
std::map<std::pair<std::string, std::string>, std::string> g_Answers;

}  // namespace

void InstallLookup(Lookup lookup)
{
    std::lock_guard lock(g_mxAnswers);
    g_Answers.clear();
    g_Lookup.store(lookup, std::memory_order_release);
}

const char* translate(const char* context, const char* source)
{
    const Lookup lookup = g_Lookup.load(std::memory_order_acquire);
    if (lookup == nullptr)
        return source;
    std::lock_guard lock(g_mxAnswers);
    // try_emplace inserts an empty answer only for a pair not yet seen, so the lookup runs once
    // per pair; map nodes do not move, so c_str() of a stored answer keeps pointing at it.
    auto [it, bNew] = g_Answers.try_emplace({context, source});
    if (bNew) {
        it->second = lookup(context, source);
        if (it->second.empty())
            it->second = source;  // not translated: the text itself rather than nothing
    }
    return it->second.c_str();
}

namespace detail {

std::string FillPattern(std::string_view pattern, const std::string* args, std::size_t nArgs)
{
    std::string text;
    text.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                text += '%';
                ++i;
                continue;
            }
            // Only %1 to %N, with N the argument count, are replaced: with two arguments "%2 of
            // %1" gives the second argument, then the first, while "%3" and a lone trailing "%"
            // stay as written.
            if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < nArgs) {
                text += args[next - '1'];
                ++i;
                continue;
            }
        }
        text += ch;
    }
    return text;
}

}  // namespace detail

}  // namespace lang
