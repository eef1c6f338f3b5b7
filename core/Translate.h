#pragma once
// The words the program shows, in the language chosen at start. Texts are written in
// Chinese where they are used and looked up by translate(context, text), a name that Qt's
// lupdate collects them by; the GUI installs the lookup (Qt's translators) when another
// language is chosen. Without one, every text is itself. Texts that are data (the traffic
// windows' lines, which capture files keep) are never looked up.
#include <concepts>
#include <string>
#include <string_view>

// Marks a table's text for lupdate; the table's user looks it up. Spelt as Qt spells it, so
// that the two definitions agree where both are seen.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace lang {

using Lookup = std::string (*)(const char* context, const char* source);

// Installs the lookup, or none (nullptr). Before the poll thread starts: a text already
// looked up keeps its answer.
void InstallLookup(Lookup lookup);

// The text in the chosen language. The pointer stays valid for the run. Any thread.
const char* translate(const char* context, const char* source);

namespace detail {
std::string FillPattern(std::string_view pattern, const std::string* args, std::size_t nArgs);
inline std::string ArgText(std::string_view text) { return std::string(text); }
inline std::string ArgText(std::integral auto n) { return std::to_string(n); }
}  // namespace detail

// The pattern with %1 to %9 replaced by the arguments (texts or whole numbers) in order, so
// that a translation may put them where its language wants them. "%%" is one "%".
template <typename... Args>
std::string Fill(std::string_view pattern, const Args&... args)
{
    const std::string texts[] = {detail::ArgText(args)..., std::string()};
    return detail::FillPattern(pattern, texts, sizeof...(Args));
}

}  // namespace lang
